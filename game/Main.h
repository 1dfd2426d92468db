// Main.h — the game: one sprite that holds the whole game state.
//
// The state is one flat list of named fields, on purpose: every handler of
// the game reads and writes the same fields, and a test can look at any of
// them. The methods are split over a few files by concern:
//   Main.cpp          entry, construction and asset loading, added-to-stage
//   MainScene.cpp     the one-time scene set-up (init)
//   MainTunnel.cpp    arcs, turning about the centre, random numbers, pre-fill
//   MainFrameLoop.cpp the frame handler: spin, tilt, spawn, growth and surge
//   MainHits.cpp      the frame handler's end: hits, pickups, health, score
//   MainBall.cpp      the ball's fall and rise, jumps, the run's keys
//   MainMenu.cpp      game over, the menu and the levels
//
// Everything the game shows is put straight on the stage; this sprite draws
// nothing and has no children.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pen/Pen.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace quolm {

class Main : public platform::Sprite {
public:
    // The game's static entry: puts one Main on the root container, which
    // builds the scene at once (see added).
    static void main();

    // The class's static members by name, in declaration order.
    static const std::vector<std::pair<std::string, std::function<void()>>>& statics();

    // Fetches every picture and sound; builds nothing until it is on the stage.
    Main();

    // ---- operations, in this order ---------------------------------------

    // Draws the closed outline of a ring segment from `start` over `span`
    // (fractions of a turn) with `steps` edges on each rim; the caller
    // begins and ends the fill.
    virtual void drawArc(std::shared_ptr<platform::Sprite> sprite, double centerX, double centerY,
                         int innerRadius, int outerRadius, double start, double span, int steps);
    // Runs once, when the game first arrives on the stage.
    virtual void added(platform::Event& event);
    // The one-time scene set-up.
    virtual void init();
    // A touch jumps like Space (nothing subscribes it on the desktop).
    virtual void stageTouch(platform::TouchEvent& event);
    // Starts a run: resets the run's values and pre-fills the tunnel.
    virtual void floorFiller();
    virtual void stage_onResize(platform::Event& event);
    // The frame handler of a run.
    virtual void onEnter(platform::Event& event);
    // A click on the menu starts the next run.
    virtual void onMenu(platform::MouseEvent& event);
    // Turns an object by `degrees` and scales it by `factor`, both about `center`.
    virtual void rotateCenter(std::shared_ptr<platform::DisplayObject> object, double degrees,
                              double factor);
    virtual void keyDownMenu(platform::KeyboardEvent& event);
    virtual void keyDown(platform::KeyboardEvent& event);
    virtual void keyUp(platform::KeyboardEvent& event);
    // The ball's frame handlers while it falls and while it rises.
    virtual void moveBallDown(platform::Event& event);
    virtual void moveBallUp(platform::Event& event);
    // Ends a run and shows the menu.
    virtual void game0ver();
    virtual void resize(platform::Event& event);
    // low + floor(r * (high - low) + 0.5) for a uniform r in [0, 1): every
    // whole number between the two, the ends at half weight.
    virtual int randomNumber(int low, int high);
    // Tilting a device steers (nothing subscribes it on the desktop).
    virtual void updateAcc(platform::AccelerometerEvent& event);

    // ---- helpers of the operations above ----------------------------------

    // The formula of randomNumber for a given r.
    static int randomNumberFrom(double r, int low, int high);

    using SoundSet = std::array<std::shared_ptr<platform::Sound>, 10>;
    // A jump: up to three before the ball bounces again, each with one of
    // the ten sounds.
    void startJump(const SoundSet& sounds);
    // The ball starts falling from where it is.
    void startFall();

    // ---- state -------------------------------------------------------------

    bool inited = false;
    std::shared_ptr<platform::BitmapData> menu;
    std::shared_ptr<platform::Bitmap> menuBitmap;
    std::shared_ptr<platform::BitmapData> menutr;
    std::shared_ptr<platform::Bitmap> menutrBitmap;
    std::shared_ptr<platform::BitmapData> help;
    std::shared_ptr<platform::Bitmap> helpBitmap;
    std::shared_ptr<platform::BitmapData> stageBg;
    std::shared_ptr<platform::Bitmap> stageBack;
    std::shared_ptr<platform::BitmapData> stageBg1;
    std::shared_ptr<platform::Bitmap> stageBack1;
    std::shared_ptr<platform::BitmapData> stageBg2;
    std::shared_ptr<platform::Bitmap> stageBack2;
    std::shared_ptr<platform::BitmapData> stageBg3;
    std::shared_ptr<platform::Bitmap> stageBack3;
    std::shared_ptr<platform::BitmapData> stageBg4;
    std::shared_ptr<platform::Bitmap> stageBack4;
    std::shared_ptr<platform::BitmapData> stageBg5;
    std::shared_ptr<platform::Bitmap> stageBack5;
    std::shared_ptr<platform::BitmapData> stageBg6;
    std::shared_ptr<platform::Bitmap> stageBack6;
    std::shared_ptr<platform::Sound> levelaPlay;
    std::shared_ptr<platform::Sound> levelbPlay;
    std::shared_ptr<platform::Sound> menuMp3Play;
    std::shared_ptr<platform::Sound> gameoverPlay;
    std::shared_ptr<platform::Sound> errorPlay;
    std::shared_ptr<platform::Sound> jump1Play;
    std::shared_ptr<platform::Sound> jump2Play;
    std::shared_ptr<platform::Sound> jump3Play;
    std::shared_ptr<platform::Sound> jump4Play;
    std::shared_ptr<platform::Sound> jump5Play;
    std::shared_ptr<platform::Sound> jump6Play;
    std::shared_ptr<platform::Sound> jump7Play;
    std::shared_ptr<platform::Sound> jump8Play;
    std::shared_ptr<platform::Sound> jump9Play;
    std::shared_ptr<platform::Sound> jump10Play;
    std::shared_ptr<platform::Sound> hit1Play;
    std::shared_ptr<platform::Sound> hit2Play;
    std::shared_ptr<platform::Sound> hit3Play;
    std::shared_ptr<platform::Sound> hit4Play;
    std::shared_ptr<platform::Sound> hit5Play;
    std::shared_ptr<platform::Sound> hit6Play;
    std::shared_ptr<platform::Sound> hit7Play;
    std::shared_ptr<platform::Sound> hit8Play;
    std::shared_ptr<platform::Sound> hit9Play;
    std::shared_ptr<platform::Sound> hit10Play;
    std::shared_ptr<platform::Sound> hit11Play;
    std::shared_ptr<platform::Sound> hit12Play;
    std::shared_ptr<platform::Sound> hit13Play;
    std::shared_ptr<platform::Sound> hit14Play;
    std::shared_ptr<platform::Sound> w1Play;
    std::shared_ptr<platform::Sound> w2Play;
    std::shared_ptr<platform::Sound> w3Play;
    std::shared_ptr<platform::Sound> w4Play;
    std::shared_ptr<platform::Sound> w5Play;
    std::shared_ptr<platform::Sound> w6Play;
    std::shared_ptr<platform::Sound> w7Play;
    std::shared_ptr<platform::Sound> w8Play;
    std::shared_ptr<platform::Sound> w9Play;
    std::shared_ptr<platform::Sound> w10Play;
    std::shared_ptr<platform::Sound> p1Play;
    std::shared_ptr<platform::Sound> p2Play;
    std::shared_ptr<platform::Sound> p3Play;
    // Launch speed of a jump; init sets it from the stage height.
    double initialSpeedStart = 15.0;
    // rotateCenter's working copy of a transform.
    std::shared_ptr<platform::Matrix> m;
    // The first pre-fill also puts the background and the balls on the stage.
    bool once = true;
    // The pre-fill stops at this arc width, whatever the stage size.
    double width2 = 810 * 2.2;
    int radRandom = 0;
    int radRandomChance = 0;
    // Volumes: effects, menu music and hurt sound, level music and jingle.
    std::shared_ptr<platform::SoundTransform> st = std::make_shared<platform::SoundTransform>();
    std::shared_ptr<platform::SoundTransform> st2 = std::make_shared<platform::SoundTransform>();
    std::shared_ptr<platform::SoundTransform> st3 = std::make_shared<platform::SoundTransform>();
    // Music channels: level music B, level music A, menu music.
    std::shared_ptr<platform::SoundChannel> stt = std::make_shared<platform::SoundChannel>();
    std::shared_ptr<platform::SoundChannel> stt2 = std::make_shared<platform::SoundChannel>();
    std::shared_ptr<platform::SoundChannel> stt3 = std::make_shared<platform::SoundChannel>();
    // Degrees per rim step of an arc.
    double drawArcDetail = 8.0;
    int radRand = 330;
    int radRandTiltChance = 5;
    int radRandMinimum = 200;
    int jumpCount = 0;
    bool jumping = false;
    // Runway arcs the pre-fill still has to place.
    int initial = 0;
    // The stage centre taken at set-up: the pivot of every turn.
    std::shared_ptr<platform::Point> center = std::make_shared<platform::Point>(0.0, 0.0);
    std::shared_ptr<platform::Sprite> ball = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> ballRed = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> quad = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Bitmap> stageBackground = std::make_shared<platform::Bitmap>();
    bool arrowKeyDown = false;
    bool arrowKeyLeft = false;
    bool arrowKeyRight = false;
    // Spin of the tunnel in degrees per frame, its step and its limit.
    double speedSlide = 0.0;
    double speedSlidePower = 0.0;
    double speedSlideMax = 0.0;
    std::shared_ptr<platform::TextField> frameDisplay = std::make_shared<platform::TextField>();
    std::shared_ptr<platform::TextFormat> frameDisplayTextFormatter =
        std::make_shared<platform::TextFormat>();
    std::shared_ptr<platform::TextField> frameDisplayShow = std::make_shared<platform::TextField>();
    std::shared_ptr<platform::TextFormat> frameDisplayShowTextFormatter =
        std::make_shared<platform::TextFormat>();
    int frameCount = 0;
    int frameCountSave = 0;
    std::shared_ptr<platform::DisplayObject> childSelect;
    std::shared_ptr<Pen> starsPen;
    int displayCount = 1;
    // Degrees the Left and the Right key have tilted the balls.
    int tickerLeft = 0;
    int tickerRight = 0;
    // Frames since the current rise or fall began.
    double timer = 0.0;
    double initialPos = 0.0;
    double finalPos = 0.0;
    double currentPos = 0.0;
    double initialSpeed = 0.0;
    double gravity = 1.2;
    double decay = 0.5;
    // Surge: 2 calm, 0 rising, 1 falling.
    static constexpr int surgeRise = 0;
    static constexpr int surgeFall = 1;
    static constexpr int surgeCalm = 2;
    int wildCard = surgeCalm;
    double wildStep = 1.03;
    double wildStepSpeed = 0.005;
    bool jumpLock = false;
    int levelLock = 0;
    int levelColor = 255;

private:
    // Plays a sound that was loaded; a sound the catalogue did not have is
    // skipped (its id was reported when it was asked for) and gives a
    // silent placeholder channel.
    static std::shared_ptr<platform::SoundChannel> playSound(
        const std::shared_ptr<platform::Sound>& sound, int loops,
        const std::shared_ptr<platform::SoundTransform>& transform);

    // Tunnel helpers (MainTunnel.cpp, MainFrameLoop.cpp).
    // Whether a stage child of this name is one of the tunnel's objects.
    static bool isTunnelObject(const std::string& name);
    void placeFillerArc();
    void spinStep();
    void tiltStep();
    void spawnStep();
    void growthStep();
    void surgeStep();
    // The end of a frame (MainHits.cpp). hitStep returns whether the help
    // overlay was off the stage, which the score count goes by.
    bool hitStep();
    void hurtStep(double amount);
    void takeRedStar(const std::shared_ptr<platform::DisplayObject>& star);
    void takeYellowStar();
    void tailStep(bool playing);
    // The level a menu click at stage pixel (x, y) asks for (MainMenu.cpp).
    void chooseLevel(double x, double y);

    // What lies under the ball, kept from frame to frame for its storage.
    std::vector<std::shared_ptr<platform::DisplayObject>> hitList;
    // Takes the help overlay away if it is shown (MainBall.cpp).
    bool removeOverlay();
};

}  // namespace quolm
