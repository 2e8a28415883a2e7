// The window toolkit's controls as the screens use them, on Qt widgets. Positions and sizes are
// those of the stored layout, relative to the parent; every control is owned by its parent.
//
//   TImage     a picture: auto-sized to its picture, stretched over a fixed size or centred in it
//   TLabel     a transparent caption; a carriage return in the caption breaks the line
//   TShape     an invisible click area that reacts to any mouse button
//   TPanel     a plain coloured panel
//   TMemo      a read-only, borderless, word-wrapping text box
//   TScrollBox a borderless scroll box whose range follows its visible controls
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>
#include <string>

#include "engine/DsErrors.h"

// A picture file that is missing or cannot be decoded as its extension says.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent, bool autoSize = true);

  const QPixmap& Picture() const { return picture_; }
  // The image gets its own copy; an auto-sized image takes the picture's size (none: 0 x 0).
  void SetPicture(const QPixmap& picture);
  // Decodes the file by its extension (.gif, .jpg/.jpeg, .bmp, .png); raises EInvalidGraphic
  // when that fails, leaving the picture as it was.
  void LoadFromFile(const std::string& path);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  // A picture smaller than a fixed-size image is drawn in its middle rather than at its corner.
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool AutoSize() const { return autoSize_; }

 signals:
  void MouseDown(TImage* sender);
  void Click(TImage* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool autoSize_;
  bool stretch_ = false;
  bool center_ = false;
};

class TLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent, bool autoSize = true);

  // The caption as set, carriage returns (character 13) included.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  void SetFontColor(std::uint32_t color);
  std::uint32_t FontColor() const { return fontColor_; }
  void SetLabelFont(const QFont& font);

 signals:
  void Click(TLabel* sender);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Fit();

  QString caption_;
  std::uint32_t fontColor_ = 0;
  bool autoSize_;
};

class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent);

 signals:
  void MouseDown(TShape* sender);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class TPanel : public QWidget {
 public:
  TPanel(QWidget* parent, std::uint32_t color);
};

class TMemo : public QPlainTextEdit {
 public:
  TMemo(QWidget* parent, std::uint32_t color);
};

class TScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  TScrollBox(QWidget* parent, std::uint32_t color);

  // The parent of the box's controls; their positions are relative to the box's client area.
  QWidget* Content() const { return widget(); }
  // The range: the extent of the visible controls, at least the client area.
  void UpdateRange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// Moves, sizes and shows a control made at run time: the controls are created hidden, placed
// and then shown.
void PlaceAndShow(QWidget* control, int left, int top);
