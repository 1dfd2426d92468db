// MainMenu.cpp — the end of a run and the menu that starts the next one.
//
// Not written yet: nothing ends a run so far (the hit test that fades the
// ball is still to come), so the menu is never reached. The handlers keep
// their places so that the class's operations stay complete and in order.
#include "game/Main.h"

namespace quolm {

// To come: unsubscribe the run's handlers, stop the level music, start the
// menu music and the jingle, show the menu picture and the score box, and
// subscribe onMenu and keyDownMenu.
void Main::game0ver() {}

// To come: choose the level by the click's position, reset the ball and the
// tunnel, and start the next run behind its help picture.
void Main::onMenu(platform::MouseEvent&) {}

// To come: Esc or Q quits, Space or code 10 starts level 1.
void Main::keyDownMenu(platform::KeyboardEvent&) {}

}  // namespace quolm
