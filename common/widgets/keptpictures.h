#pragma once

// Whether a widget may keep a picture of what it drew and copy it onto its window again. The
// copies are compared with drawing anew, pixel for pixel on the window, on Linux (offscreen and
// under X). Under Wine that comparison cannot be made: a label drawn anew already differs there
// by a few pixels between the window and a grab. So on Windows widgets draw anew each time.
bool copiesKeptPictures();
