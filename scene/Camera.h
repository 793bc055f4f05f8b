#pragma once

#include "mt/mat4f.h"
#include "mt/vec4f.h"

namespace Tovik
{
    // What a renderer needs of a camera: where it looks from, how it
    // projects, and the area of the target it draws into.
    class Camera
    {
    public:
        virtual mt::mat4f getViewMatrix() = 0;
        virtual mt::mat4f getProjectionMatrix() = 0;
        virtual mt::vec4f getRenderArea() = 0;

    protected:
        ~Camera() = default;
    };
}
