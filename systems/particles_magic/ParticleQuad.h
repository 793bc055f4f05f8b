#pragma once

#include "interfaces/RenderParticle.h"
#include "platform/particles/Plume.h"

// The quad of a particle drawn with the texture frame it shows: as wide as
// the particle's size and as high as the frame's proportions make it, with
// the frame's pivot (scaled to the quad) on the particle's position, turned
// by the particle's angle (degrees, counter-clockwise on the screen).
// Corners in the order right-top, left-top, left-bottom, right-bottom of the
// unturned quad; the texture rectangle (0, 0, 1, 1) and the particle's
// colour. The frame must be at least one texel wide.
void makeParticleQuad( const plume::ParticleRecord & _particle, const plume::TextureRecord & _frame, Tovik::RenderParticle & _quad );
