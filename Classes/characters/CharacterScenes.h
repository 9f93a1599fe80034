// The eight character scenes. Each is its own class on the one character-scene mechanism, so
// that its name is the node's type in the trace and the dump; its constructor hands the base
// the scene's content table (one file per scene, named after it).
#pragma once

#include "Classes/characters/CharacterScene.h"

class Animal_Monster : public Screen<Animal_Monster, CharacterScene> {
public:
  Animal_Monster();
};

class Animation_Cat : public Screen<Animation_Cat, CharacterScene> {
public:
  Animation_Cat();
};

class Animation_Frog : public Screen<Animation_Frog, CharacterScene> {
public:
  Animation_Frog();
};

class Animation_Panda : public Screen<Animation_Panda, CharacterScene> {
public:
  Animation_Panda();
};

class Animation_Cow : public Screen<Animation_Cow, CharacterScene> {
public:
  Animation_Cow();
};

class Animation_Penguine : public Screen<Animation_Penguine, CharacterScene> {
public:
  Animation_Penguine();
};

class Animation_Santa : public Screen<Animation_Santa, CharacterScene> {
public:
  Animation_Santa();
};

class Animation_Snowman : public Screen<Animation_Snowman, CharacterScene> {
public:
  Animation_Snowman();
};
