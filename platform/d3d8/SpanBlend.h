#pragma once

// The pixel pipeline a row at a time, for 32-bit targets without a depth
// buffer: a row of texels through the texture stage, the alpha test, the
// blend and the write mask onto a row of the target. The vector paths work
// four or eight pixels at once with the pipeline's own arithmetic lane by
// lane, so every path writes the same pixels as the pixel pipeline.

#include "platform/d3d8/RasterState.h"
#include "platform/d3d8/SpanPath.h"

namespace d3d8
{
    namespace SpanBlend
    {
        struct Settings;

        // Writes `count` pixels; returns how many passed the alpha test.
        using RowFunction = std::uint64_t (*)(const Settings& settings, const std::uint32_t* texels,
                                              std::uint32_t* target, int count);

        // The same over `height` rows; pitches in pixels.
        using RectFunction = std::uint64_t (*)(const Settings& settings, const std::uint32_t* texels, int texelPitch,
                                               std::uint32_t* target, int targetPitch, int width, int height);

        // A rectangle of bilinear samples one texel apart on both axes, as a
        // sprite laid unscaled and unturned between pixels samples: every
        // pixel has the same weights. Pixel (i, j) mixes the texels x + i and
        // x + i + 1 of the rows y + j and y + j + 1, clamped to the texture,
        // by fx and fy (0..255), as the pixel pipeline's bilinear sample at
        // those coordinates does.
        struct ShiftedRect
        {
            const RasterTexture* texture = nullptr;
            int x = 0, y = 0;
            std::uint32_t fx = 0, fy = 0;
            std::uint32_t* target = nullptr;
            int targetPitch = 0;   // pixels
            int width = 0, height = 0;
        };

        // Samples and writes the rectangle; returns how many pixels passed the alpha test.
        using ShiftedRectFunction = std::uint64_t (*)(const Settings& settings, const ShiftedRect& rect);

        // Everything the rows need, resolved once a state change.
        struct Settings
        {
            const RasterState* state = nullptr;   // what the scalar loops run the pixel pipeline on
            BlendKind blend = BlendKind::Off;

            // colour = (texel | texelOr) * k / 255 per channel; texelOr holds
            // the texture's unused alpha and the channels the stage takes
            // from k alone (255 in them leaves k). `identity`: every k is 255.
            std::uint32_t textureAlphaOr = 0;
            std::uint32_t texelOr = 0;
            std::uint8_t k[4] = {255, 255, 255, 255};   // a, r, g, b
            bool identity = true;

            // The alpha test as alpha > alphaLow and alpha < alphaHigh,
            // inverted when alphaInvert is set. A bare threshold (alphaHigh
            // 256, not inverted) has loops of its own.
            int alphaLow = -1;
            int alphaHigh = 256;
            bool alphaInvert = false;

            std::uint32_t writeMask = 0xFFFFFFFFu;
            std::uint32_t alphaOr = 0;   // 0xFF000000 for targets without alpha

            // Chosen by `select`: the loops for this state on one path, and
            // those that take rows shorter than a vector: the four-pixel
            // loop for the eight-pixel one, the scalar loop below four.
            RowFunction row = nullptr;
            RectFunction rect = nullptr;
            ShiftedRectFunction shiftedRect = nullptr;
            RowFunction narrowRow = nullptr;
            RowFunction scalarRow = nullptr;

            bool thresholdOnly() const { return alphaHigh == 256 && !alphaInvert; }
        };

        // The settings for `state` (whose texture, if any, is sampled) on `path`.
        Settings settingsFor(const RasterState& state, BlendKind blend, SpanPath path);

        // Points the settings' loops at `path`'s (Pixel takes the scalar loops).
        void select(Settings& settings, SpanPath path);

        // Sets `count` 32-bit pixels to one value.
        void fillRow(std::uint32_t* target, int count, std::uint32_t value);
    }
}
