// The five picture boards: a table each, walked by PictureBoard.
#include "Classes/sounds/PictureBoard.h"

namespace {

// Shared by the items that are mirrored at full size. The Cow is mirrored and shrunk at once, so
// it carries its own {-0.9, 0.9} instead.
constexpr eng::Vec2 kMirrored{-1, 1};

// --- animals: react as the finger goes down --------------------------------------------------
constexpr PictureItem kAnimals[] = {
    {.name = "Bear",
     .pos = {307.34f, 430.92f},
     .tallPos = {{239.62f, 387.59f}},
     .scale = kMirrored},
    {.name = "Deer", .pos = {96.18f, 72.52f}, .tallPos = {{-1.56f, 79.7f}}, .z = 8},
    {.name = "Dog", .pos = {899.86f, 107.95f}, .tallPos = {{1065.16f, 146.79f}}, .z = 9},
    {.name = "Elephant_2",
     .pos = {608.84f, 350.06f},
     .tallPos = {{642.79f, 355.25f}},
     .scale = kMirrored},
    {.name = "Lion", .pos = {383.71f, 93.98f}, .tallPos = {{320.02f, 96.47f}}},
    {.name = "Pig", .pos = {688.21f, 99.47f}, .tallPos = {{711.19f, 127.62f}}},
    {.name = "Sheep", .pos = {96.68f, 427.93f}, .tallPos = {{-20.76f, 389.99f}}},
    {.name = "Cow",
     .pos = {884, 362.04f},
     .tallPos = {{1007.56f, 354.05f}},
     .scale = {-0.9f, 0.9f}},
};
// The null third entry of files makes the skeletons load by the items' names, so each animal needs
// one. The sound part and the busy delay are both 1.5 s, so they have to change together if an
// animal is to stay busy exactly as long as it sounds.
constexpr PictureBoardTable kAnimalBoard{
    .files = {"Animal_View", "animalbg.png", nullptr, "Animal_v_Sound%d.mp3"},
    .traits = kLogsAnimations | kClouds | kReactsOnTouchDown,
    .sound = {.parts = {1.5f}, .busy = 1.5f},
    .items = kAnimals,
};

// --- birds: numbered files; only the first bird hit reacts -----------------------------------
constexpr PictureItem kBirds[] = {
    {.pos = {936.3f, 226.26f}, .tallPos = {{1041.3f, 226.26f}}},
    {.pos = {756.6f, 118.44f}},
    {.pos = {766.08f, 335.58f}},
    {.pos = {505.01f, 316.11f}, .scale = kMirrored},
    {.pos = {469.07f, 160.87f}, .tallPos = {{369.07f, 160.87f}}, .scale = kMirrored},
    {.pos = {1017.17f, 331.59f}},
    {.pos = {135.62f, 300.64f}, .idle = "Idle2"}, // until its first tap
    {.pos = {205.01f, 93.48f}, .tallPos = {{90.01f, 93.48f}}, .scale = kMirrored},
};
// With the pattern "Bird_%d" the place in kBirds selects the skeleton file: the seventh entry, the
// one starting with "Idle2", is Bird_7, and moving an entry gives its position to another bird.
// The delay of 2.67 s outlasts the 2.5 s sound by 0.17 s and starts ahead of it.
constexpr PictureBoardTable kBirdBoard{
    .files = {"Bird_View", "birdbg.png", "Bird_%d", "Bird_sond_%d.mp3"},
    .createdLog = "%d",
    .traits = kClouds | kFirstHitOnly,
    .sound = {.parts = {2.5f}, .busy = 2.67f, .busyFirst = true},
    .items = kBirds,
};

// --- shapes: pop in; a plain effect each -----------------------------------------------------
constexpr PictureItem kShapes[] = {
    {.name = "Circle", .pos = {85.7f, 381.5f}, .tallPos = {{-6.36f, 382.8f}}},
    {.name = "Diamond", .pos = {83.21f, 155.88f}, .tallPos = {{-1.56f, 156.37f}}},
    {.name = "Ellipse", .pos = {931.81f, 160.87f}, .tallPos = {{1054.36f, 165.96f}}},
    {.name = "Heart", .pos = {722.65f, 158.87f}, .tallPos = {{811.98f, 151.58f}}},
    {.name = "Hexagon", .pos = {512, 157.37f}, .tallPos = {{539.6f, 147.99f}}},
    {.name = "Pentagon", .pos = {296.86f, 159.87f}, .tallPos = {{269.62f, 167.16f}}},
    {.name = "Rectangle", .pos = {719.66f, 387}, .tallPos = {{828.78f, 368.43f}}},
    {.name = "Square", .pos = {507.01f, 379.51f}, .tallPos = {{536, 361.24f}}},
    {.name = "Star", .pos = {298.35f, 379.51f}, .tallPos = {{273.22f, 386.4f}}},
    {.name = "Triangle", .pos = {917.83f, 401.47f}, .tallPos = {{1051.96f, 385.2f}}},
};
// A plain effect ignores parts, so the 1.1 s delay alone sets how long a tapped shape stays busy.
// The ten shapes pop in as two groups of five.
constexpr PictureBoardTable kShapeBoard{
    .files = {"Shape_View", "shapesbg.png", nullptr, "Shape_sound%d.mp3"},
    .traits = kLogsAnimations | kPopIn,
    .sound = {.plainEffect = true, .busy = 1.1f},
    .items = kShapes,
};

// --- toys: pop in; the robot speaks twice ----------------------------------------------------
constexpr ItemSound kRobotSound{.parts = {1.0f}, .times = 2, .busy = 4.0f};
// The Robot's entry holds the address of kRobotSound, so that constant has to stand above this
// table. Its one part of 1.0 s run twice gives 2 s of sound beside a 4 s delay, which keeps the
// Robot busy twice as long as the other toys.
constexpr PictureItem kToys[] = {
    {.name = "Ball", .pos = {903.36f, 153.38f}, .tallPos = {{1032.76f, 155.18f}}, .z = 9},
    {.name = "Blowout", .pos = {491.04f, 395.48f}, .tallPos = {{393.01f, 397.18f}}},
    {.name = "Rattle", .pos = {392.7f, 127.42f}, .tallPos = {{360.81f, 153.98f}}},
    {.name = "Robot",
     .pos = {130.63f, 105.96f},
     .tallPos = {{15.24f, 140.8f}},
     .sound = &kRobotSound},
    {.name = "Stacking_Pyramid",
     .pos = {626.31f, 114.44f},
     .tallPos = {{672.79f, 174.35f}},
     .z = 9},
    {.name = "Whirligig", .pos = {895.87f, 380.51f}, .tallPos = {{1037.56f, 395.98f}}},
    {.name = "Windmill", .pos = {603.85f, 358.54f}, .tallPos = {{660.79f, 360.04f}}},
    {.name = "Yo_Yo", .pos = {147.1f, 397.98f}, .tallPos = {{-11.16f, 418.74f}}},
};
// The sound here serves the seven toys without one of their own; the Robot's pointer overrides it.
// Eight toys pop in as a group of five and a group of three.
constexpr PictureBoardTable kToyBoard{
    .files = {"Toy_view", "toybg.png", nullptr, "Toy_sound%d.mp3"},
    .traits = kLogsAnimations | kPopIn,
    .sound = {.parts = {2.0f}, .busy = 2.0f},
    .items = kToys,
};

// --- vehicles: the helicopter sounds three times, the train drives off and back --------------
constexpr ItemSound kHelicopterSound{.parts = {2.47f, 2.47f, 0.26f}, .busy = 5.2f};
// The length equals the whole drive, 1.6 s out plus 2.0 s back, so a change to either drive time
// belongs here too. No busy delay is given because the drive already keeps the train occupied.
constexpr ItemSound kTrainSound{.parts = {3.6f}};
// Both margins must be wider than the part of the train that reaches past its position, or the
// jump from the left side to the right would be seen.
constexpr ItemDrive kTrainDrive{.outSeconds = 1.6f,
                                .backSeconds = 2.0f,
                                .leftOf = 200,
                                .rightOf = 300,
                                .click = "tap.mp3",
                                .taps = 2};
// The Helicopter's three parts add up to its busy time: 2.47 + 2.47 + 0.26 = 5.2 s. The
// Steamer_Boat and the Train leave tallPos empty, so they have no separate place for tall screens.
constexpr PictureItem kVehicles[] = {
    {.name = "Aeroplane", .pos = {674.73f, 457.38f}, .tallPos = {{659.73f, 457.38f}}},
    {.name = "Car_Yellow", .pos = {366.24f, 101.47f}, .tallPos = {{316.24f, 101.47f}}},
    {.name = "Fire_van", .pos = {140.61f, 213.78f}, .tallPos = {{45.61f, 213.78f}}, .z = 9},
    {.name = "Helicopter",
     .pos = {146.1f, 453.88f},
     .tallPos = {{126.1f, 453.88f}},
     .sound = &kHelicopterSound},
    {.name = "Motorcycle", .pos = {935.8f, 106.46f}, .tallPos = {{1030.8f, 106.46f}}, .z = 9},
    {.name = "Police_Car", .pos = {643.78f, 172.85f}, .tallPos = {{678.78f, 172.85f}}},
    {.name = "Steamer_Boat", .pos = {910.85f, 318.61f}},
    {.name = "Train", .pos = {460.09f, 287.16f}, .sound = &kTrainSound, .drive = &kTrainDrive},
};
// Six of the eight vehicles use this sound; the Helicopter and the Train bring their own. Without
// kReactsOnTouchDown they react as the finger lifts.
constexpr PictureBoardTable kVehicleBoard{
    .files = {"Vehical", "vehiclebg.png", nullptr, "Vehical_Sound%d.mp3"},
    .traits = kLogsAnimations,
    .sound = {.parts = {1.33f}, .busy = 1.33f},
    .items = kVehicles,
};

} // namespace

// PictureBoard keeps a reference to the table, not a copy, so a table must outlive its boards. The
// constants above do, as they last for the whole program; a table local to a constructor would
// leave the reference dangling.
Animal_View::Animal_View() : Screen(kAnimalBoard) {}
Bird_View::Bird_View() : Screen(kBirdBoard) {}
Shape_View::Shape_View() : Screen(kShapeBoard) {}
Toy_view::Toy_view() : Screen(kToyBoard) {}
Vehical::Vehical() : Screen(kVehicleBoard) {}
