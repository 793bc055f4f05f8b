#pragma once

// What an effect file says of its emitters, as the parser reads it; shared,
// unchanged, by every emitter loaded or copied from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plume
{
    struct TextureDefinition
    {
        std::string file;
        // Texels.
        int frameWidth = 0;
        int frameHeight = 0;
        // Texels from the frame's centre.
        float pivotX = 0.f;
        float pivotY = 0.f;
    };

    struct TypeDefinition
    {
        std::vector<TextureDefinition> textures;
        // A particle goes through the textures over its life, not one at random.
        bool framesOverLife = false;

        // A second.
        float rate = 0.f;
        int burst = 0;
        // Milliseconds.
        float lifeMin = 1000.f;
        float lifeMax = 1000.f;
        // Pixels a second.
        float speedMin = 0.f;
        float speedMax = 0.f;
        // Degrees, counter-clockwise on the screen; the spread is the cone's width.
        float direction = 0.f;
        float spread = 0.f;
        // Pixels a second squared, y downwards.
        float gravityX = 0.f;
        float gravityY = 0.f;
        // Pixels.
        float sizeStart = 16.f;
        float sizeEnd = 16.f;
        // Degrees and degrees a second.
        float rotationMin = 0.f;
        float rotationMax = 0.f;
        float spinMin = 0.f;
        float spinMax = 0.f;
        // 0xRRGGBB.
        std::uint32_t colorStart = 0xFFFFFF;
        std::uint32_t colorEnd = 0xFFFFFF;
        float alphaStart = 1.f;
        float alphaEnd = 1.f;
        bool additive = false;
    };

    struct EmitterDefinition
    {
        std::uint32_t seed = 1;
        // Milliseconds.
        double step = 10.0;
        // Milliseconds; 0: births go on until they are stopped.
        double duration = 1000.0;
        int loop = 0;
        // Pixels.
        float areaWidth = 0.f;
        float areaHeight = 0.f;
        std::vector<TypeDefinition> types;
    };

    // One folder or emitter of a file, in file order.
    struct ContainerEntry
    {
        // ENTRY_FOLDER or ENTRY_EMITTER.
        std::uint32_t kind = 0;
        // The names of the folders around it and its own, joined with "/".
        std::string path;
        // Null for a folder.
        std::shared_ptr<const EmitterDefinition> emitter;
    };
}
