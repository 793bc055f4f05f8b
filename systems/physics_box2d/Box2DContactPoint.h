#pragma once

#include <box2d/b2_math.h>

class b2Body;

// One contact point of a step, kept until the start of the next physics
// update, when both bodies' listeners hear of it.
struct Box2DContactPoint
{
    // The bodies of the contact's first and second fixture.
    b2Body * body1 = nullptr;
    b2Body * body2 = nullptr;
    // The world point of contact, metres.
    b2Vec2 position = b2Vec2_zero;
    // The unit normal, pointing from the first fixture toward the second.
    b2Vec2 normal = b2Vec2_zero;
};
