// GIF files through giflib: still pictures and looping animations.
#pragma once

#include <QImage>
#include <string>
#include <vector>

// Writes `frames` to `path`. One frame gives a still picture; several give an animation that
// loops forever (NETSCAPE2.0), each frame shown for `delayCs` hundredths of a second. All frames
// share one palette of at most 256 colours; pixels less than half opaque become the transparent
// colour. Answers false when the frames differ in size or the file could not be written.
bool WriteGif(const std::string& path, const std::vector<QImage>& frames, int delayCs = 10);
