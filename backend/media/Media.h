// Media.h — what media/ offers the other folders of lime.ndll besides the
// platform's entries it serves (pictures, sounds, text, file reads): the
// steps of a window's life it takes part in. Pictures decoded in the
// background between frames are Deferred.h's.
#pragma once

namespace lime {

// Starts looking up the text faces on a thread of their own (Text.cpp):
// the window's first frame shows text.
void findFacesSoon();

// Opens the sound device on a thread of its own if sounds are loaded
// (Audio.cpp); called once the window's first frame is out.
void startAudioIfLoaded();
// Closes the sound device when the window closes (Audio.cpp).
void closeAudio();

}  // namespace lime
