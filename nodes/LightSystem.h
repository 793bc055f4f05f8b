#pragma once

#include "mt/vec2f.h"

#include <vector>

namespace Tovik
{
    class Light2D;
    class ShadowCaster2D;

    // The registry of the active 2-D lights and shadow casters
    // (Holder<LightSystem>), and the shadow geometry of each light and
    // caster pair: the caster's silhouette as seen from the light, the umbra
    // quads behind it and the penumbra's edge points. Nothing in the engine
    // draws them: update computes them and hands nothing on. Lights and
    // casters leave the lists when they are deactivated or destroyed, so
    // the lists never hold a node that is gone.
    class LightSystem
    {
    public:
        // A registered caster with the silhouette found for the last light
        // looked at, where the next search begins.
        struct ShadowCasterCache
        {
            unsigned int start;
            unsigned int end;
            ShadowCaster2D * caster;
        };

        // One umbra piece, corners in order.
        struct quad
        {
            mt::vec2f v[4];
        };

        // What one light and one caster give.
        struct Shadow
        {
            // False when the caster has no vertices or no silhouette from
            // the light; nothing else is then filled.
            bool found = false;
            // The silhouette runs over the vertices from start to last
            // (last may pass the vertex count: indices wrap).
            unsigned int start = 0;
            unsigned int last = 0;
            // One quad per silhouette edge.
            std::vector<quad> umbra;
            // The start vertex pushed away and out by the penumbra.
            mt::vec2f penumbraStart;
            // The last vertex pushed away.
            mt::vec2f penumbraEnd;
        };

    public:
        LightSystem();
        ~LightSystem();

        LightSystem( const LightSystem & ) = delete;
        LightSystem & operator = ( const LightSystem & ) = delete;

    public:
        void regLight( Light2D * _light );
        void regShadowCaster( ShadowCaster2D * _caster );
        // Every entry of the node goes.
        void unregLight( Light2D * _light );
        void unregShadowCaster( ShadowCaster2D * _caster );

        const std::vector<Light2D *> & getLights() const;
        const std::vector<ShadowCasterCache> & getShadowCasters() const;

        // The shadow of every caster from every light, in registration order.
        void update();

        // The shadow of the cache's caster from the light; the cache keeps
        // the silhouette found.
        Shadow makeShadow( Light2D * _light, ShadowCasterCache & _cache ) const;

        // Whether the light at _position lies on the side of edge _edge's
        // line that the edge's left normal (-e.y, e.x) points to.
        static bool isVisibleEdge( const mt::vec2f & _position, const ShadowCaster2D * _caster, unsigned int _edge );

    private:
        std::vector<ShadowCasterCache> m_shadowCasters;
        std::vector<Light2D *> m_lights;
    };
}
