// The pictures of one game, drawn from its id, genre and title: the card picture, screenshots
// and the frames of its demo clip. The same game always gets the same pictures.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

struct TGameLook {
  int Id = 0;
  int Genre = 0;
  QString Title;
};

// 82 x 82, the size the card shows. `alternate` gives a recoloured variant, for a second file of
// the same game in another format.
QImage CardPicture(const TGameLook& game, bool alternate = false);

// 128 x 128, screenshot `number` of the game.
QImage Screenshot(const TGameLook& game, int number);

// The frames of a looping clip, all of one size: 176 x 208 or 128 x 160 by game.
std::vector<QImage> ClipFrames(const TGameLook& game);
