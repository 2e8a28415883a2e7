#include "app/GlimvexForm.h"

#include "app/UiText.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Glimvex"));
  setGeometry(218, 65, 598, 398);
  QPalette p = palette();
  p.setColor(QPalette::Window, VclColor(clPanelColor));
  setPalette(p);
  setAutoFillBackground(true);
}
