// TfrmRolic: the demo clip window. It plays one game's animated GIF continuously, sized to the
// clip, and is shown modally over the main window until the visitor closes it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QMovie>
#include <memory>
#include <string>

// An animated GIF player: plays the loaded file over and over, whatever loop count the file
// itself asks for. Until a clip is loaded it shows the built-in placeholder picture.
class TGifAnimator : public QLabel {
 public:
  explicit TGifAnimator(QWidget* parent);

  // Raises EInvalidGraphic when the file cannot be read as a GIF; the clip shown stays.
  void LoadFromFile(const std::string& path);
  // The loaded clip's picture size; the placeholder's before any clip.
  QSize PictureSize() const { return pictureSize_; }
  bool Animate() const { return movie_ && movie_->state() == QMovie::Running; }

 private:
  std::unique_ptr<QMovie> movie_;
  QSize pictureSize_;
};

class TfrmRolic : public QDialog {
 public:
  explicit TfrmRolic(QWidget* parent = nullptr);

  // Loads the clip into imRolic and gives the window the clip's size.
  void LoadClip(const std::string& path);

  TGifAnimator* imRolic;

 protected:
  void showEvent(QShowEvent* event) override;
  // In kiosk mode, with no window buttons on the screen, a tap on the clip closes it.
  void mousePressEvent(QMouseEvent* event) override;
};

extern TfrmRolic* frmRolic;
