// Main.cpp — the game's entry, its construction (every picture and sound is
// fetched here, before the first frame) and its arrival on the stage.
#include "game/Main.h"

#include "platform/Error.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/system/Lib.h"

namespace quolm {

using platform::Assets;
using platform::Bitmap;
using platform::Event;
using platform::Listener;

void Main::main() {
    // Start-up has set these already; the game makes sure of them.
    auto stage = platform::Lib::current()->stage();
    if (!stage) throw platform::Error("Main.main: there is no stage to put the game on");
    stage->setAlign(platform::StageAlign::TOP_LEFT);
    stage->setScaleMode(platform::StageScaleMode::NO_SCALE);
    // The root container is on the stage, so this runs added() and with it
    // the whole scene set-up before it returns.
    platform::Lib::current()->addChild(std::make_shared<Main>());
}

const std::vector<std::pair<std::string, std::function<void()>>>& Main::statics() {
    static const std::vector<std::pair<std::string, std::function<void()>>> members = {
        {"main", &Main::main}};
    return members;
}

Main::Main() {
    // One request per asset, in field order, whatever the earlier ones gave:
    // a start reports every missing id at once.
    menu = Assets::getBitmapData("img/menu.png");
    menuBitmap = std::make_shared<Bitmap>(menu);
    menutr = Assets::getBitmapData("img/tr.png");
    menutrBitmap = std::make_shared<Bitmap>(menutr);
    help = Assets::getBitmapData("img/help.png");
    helpBitmap = std::make_shared<Bitmap>(help);
    stageBg = Assets::getBitmapData("img/bgt.jpg");
    stageBack = std::make_shared<Bitmap>(stageBg);
    stageBg1 = Assets::getBitmapData("img/bgt1.jpg");
    stageBack1 = std::make_shared<Bitmap>(stageBg1);
    stageBg2 = Assets::getBitmapData("img/bgt2.jpg");
    stageBack2 = std::make_shared<Bitmap>(stageBg2);
    stageBg3 = Assets::getBitmapData("img/bgt3.jpg");
    stageBack3 = std::make_shared<Bitmap>(stageBg3);
    stageBg4 = Assets::getBitmapData("img/bgt4.jpg");
    stageBack4 = std::make_shared<Bitmap>(stageBg4);
    stageBg5 = Assets::getBitmapData("img/bgt5.jpg");
    stageBack5 = std::make_shared<Bitmap>(stageBg5);
    stageBg6 = Assets::getBitmapData("img/bgt6.jpg");
    stageBack6 = std::make_shared<Bitmap>(stageBg6);

    levelaPlay = Assets::getSound("audio/levela.wav");
    levelbPlay = Assets::getSound("audio/levelb.wav");
    menuMp3Play = Assets::getSound("audio/menu.wav");
    gameoverPlay = Assets::getSound("audio/gameover.wav");
    errorPlay = Assets::getSound("audio/error.wav");
    jump1Play = Assets::getSound("audio/jump01.wav");
    jump2Play = Assets::getSound("audio/jump02.wav");
    jump3Play = Assets::getSound("audio/jump03.wav");
    jump4Play = Assets::getSound("audio/jump04.wav");
    jump5Play = Assets::getSound("audio/jump05.wav");
    jump6Play = Assets::getSound("audio/jump06.wav");
    jump7Play = Assets::getSound("audio/jump07.wav");
    jump8Play = Assets::getSound("audio/jump08.wav");
    jump9Play = Assets::getSound("audio/jump09.wav");
    jump10Play = Assets::getSound("audio/jump10.wav");
    hit1Play = Assets::getSound("audio/hit01.wav");
    hit2Play = Assets::getSound("audio/hit02.wav");
    hit3Play = Assets::getSound("audio/hit03.wav");
    hit4Play = Assets::getSound("audio/hit04.wav");
    hit5Play = Assets::getSound("audio/hit05.wav");
    hit6Play = Assets::getSound("audio/hit06.wav");
    hit7Play = Assets::getSound("audio/hit07.wav");
    hit8Play = Assets::getSound("audio/hit08.wav");
    hit9Play = Assets::getSound("audio/hit09.wav");
    hit10Play = Assets::getSound("audio/hit10.wav");
    hit11Play = Assets::getSound("audio/hit11.wav");
    hit12Play = Assets::getSound("audio/hit12.wav");
    hit13Play = Assets::getSound("audio/hit13.wav");
    hit14Play = Assets::getSound("audio/hit14.wav");
    w1Play = Assets::getSound("audio/w1.wav");
    w2Play = Assets::getSound("audio/w2.wav");
    w3Play = Assets::getSound("audio/w3.wav");
    w4Play = Assets::getSound("audio/w4.wav");
    w5Play = Assets::getSound("audio/w5.wav");
    w6Play = Assets::getSound("audio/w6.wav");
    w7Play = Assets::getSound("audio/w7.wav");
    w8Play = Assets::getSound("audio/w8.wav");
    w9Play = Assets::getSound("audio/w9.wav");
    w10Play = Assets::getSound("audio/w10.wav");
    p1Play = Assets::getSound("audio/p1.wav");
    p2Play = Assets::getSound("audio/p2.wav");
    p3Play = Assets::getSound("audio/p3.wav");

    addEventListener(Event::ADDED_TO_STAGE, Listener{this, &Main::added});
}

void Main::added(Event&) {
    // Once per object: taking it off the stage and back builds nothing again.
    removeEventListener(Event::ADDED_TO_STAGE, Listener{this, &Main::added});
    stage()->addEventListener(Event::RESIZE, Listener{this, &Main::resize});
    init();
}

// A new window size changes nothing in the scene: its sizes were taken at
// set-up, and what follows the stage size reads it anew at each use.
void Main::resize(Event&) {}

void Main::stage_onResize(Event&) {}

std::shared_ptr<platform::SoundChannel> Main::playSound(
    const std::shared_ptr<platform::Sound>& sound, int loops,
    const std::shared_ptr<platform::SoundTransform>& transform) {
    if (!sound) return std::make_shared<platform::SoundChannel>();
    return sound->play(0, loops, transform);
}

}  // namespace quolm
