/*
 * Keeps lists of lights and shadow casters that it does not own, and works out for a pair which
 * run of the caster's edges is hidden from the light. update walks the pairs and calls makeShadow,
 * which classifies edges with isVisibleEdge, finds the two places where the answer flips and
 * extrudes the edges between them. The flip points stay in the caster's cache, so makeShadow
 * writes to its argument although the method is const.
 */
#include "nodes/LightSystem.h"

#include "nodes/Light2D.h"
#include "nodes/ShadowCaster2D.h"

#include <algorithm>

namespace Tovik
{
    LightSystem::LightSystem()
    {
    }

    LightSystem::~LightSystem()
    {
    }

    void LightSystem::regLight( Light2D * _light )
    {
        m_lights.push_back( _light );
    }

    void LightSystem::regShadowCaster( ShadowCaster2D * _caster )
    {
        // Zero is a valid first index for both searches. A caster registered twice gets two
        // entries, each with its own silhouette.
        m_shadowCasters.push_back( ShadowCasterCache{ 0, 0, _caster } );
    }

    void LightSystem::unregLight( Light2D * _light )
    {
        // The pointer is compared but not followed, so a node can call this from its destructor;
        // an absent one changes nothing.
        m_lights.erase( std::remove( m_lights.begin(), m_lights.end(), _light ), m_lights.end() );
    }

    void LightSystem::unregShadowCaster( ShadowCaster2D * _caster )
    {
        m_shadowCasters.erase( std::remove_if( m_shadowCasters.begin(), m_shadowCasters.end()
            , [_caster]( const ShadowCasterCache & _cache ) { return _cache.caster == _caster; } ), m_shadowCasters.end() );
    }

    const std::vector<Light2D *> & LightSystem::getLights() const
    {
        return m_lights;
    }

    const std::vector<LightSystem::ShadowCasterCache> & LightSystem::getShadowCasters() const
    {
        return m_shadowCasters;
    }

    void LightSystem::update()
    {
        for( Light2D * light : m_lights )
        {
            for( ShadowCasterCache & cache : m_shadowCasters )
            {
                makeShadow( light, cache );
            }
        }
    }

    bool LightSystem::isVisibleEdge( const mt::vec2f & _position, const ShadowCaster2D * _caster, unsigned int _edge )
    {
        const mt::vec2f & vertex = _caster->getVertex( _edge );
        const mt::vec2f edge = _caster->getEdge( _edge );
        // With vertex (0, 0), edge (1, 0) and the light at (0, 5) the sum is 0 + (0 - 5) * 1 = -5,
        // so the edge is visible. A light exactly on the line gives 0 and counts as not visible.
        return ( vertex.x - _position.x ) * -edge.y + ( vertex.y - _position.y ) * edge.x < 0.f;
    }

    LightSystem::Shadow LightSystem::makeShadow( Light2D * _light, ShadowCasterCache & _cache ) const
    {
        Shadow shadow;
        const ShadowCaster2D * caster = _cache.caster;
        const unsigned int n = caster->size();
        if( n == 0 )
        {
            return shadow;
        }
        const mt::vec2f & position = _light->getLocalPosition();

        // Each search begins where the last light's silhouette was found and
        // tries at most n pairs of neighbouring edges.
        bool startFound = false;
        for( unsigned int k = _cache.start, tries = 0; tries != n; ++k, ++tries )
        {
            // The modulo wraps the search round the outline and also keeps a cached index usable
            // when the caster now has fewer vertices.
            if( isVisibleEdge( position, caster, k % n ) == true && isVisibleEdge( position, caster, ( k + 1 ) % n ) == false )
            {
                _cache.start = ( k + 1 ) % n;
                startFound = true;
                break;
            }
        }
        bool endFound = false;
        for( unsigned int k = _cache.end, tries = 0; tries != n; ++k, ++tries )
        {
            if( isVisibleEdge( position, caster, k % n ) == false && isVisibleEdge( position, caster, ( k + 1 ) % n ) == true )
            {
                _cache.end = ( k + 1 ) % n;
                endFound = true;
                break;
            }
        }
        // With no flip, as for a light inside a convex caster, all edges answer alike and there is
        // no silhouette to extrude.
        if( startFound == false || endFound == false )
        {
            return shadow;
        }

        shadow.found = true;
        shadow.start = _cache.start;
        // With n = 4, start 3 and end 1, last becomes 5 and the loop below makes quads for i = 3
        // and i = 4.
        shadow.last = _cache.end >= _cache.start ? _cache.end : _cache.end + n;

        const float length = _light->getShadowLength();
        for( unsigned int i = shadow.start; i < shadow.last; ++i )
        {
            const mt::vec2f & a = caster->getVertex( i );
            const mt::vec2f & b = caster->getVertex( i + 1 );
            quad piece;
            piece.v[0] = a;
            // With the light at (0, 0), a at (1, 0) and a length of 200 this corner lands at (201,
            // 0).
            piece.v[1] = a + ( a - position ) * length;
            piece.v[2] = b + ( b - position ) * length;
            piece.v[3] = b;
            shadow.umbra.push_back( piece );
        }

        const mt::vec2f & first = caster->getVertex( shadow.start );
        const mt::vec2f toFirst = first - position;
        shadow.penumbraStart = first + toFirst * length + mt::perp( toFirst ) * _light->getPenumbraRadius();
        const mt::vec2f & last = caster->getVertex( shadow.last );
        shadow.penumbraEnd = last + ( last - position ) * length;
        return shadow;
    }
}
