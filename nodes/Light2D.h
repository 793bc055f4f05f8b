#pragma once

#include "scene/Node.h"

namespace Tovik
{
    // A point light of the 2-D scene at its local position. While active it
    // is listed by the light system, which computes the shadows that casters
    // throw from it; it draws nothing itself.
    class Light2D
        : public Node
    {
    public:
        Light2D();
        // Leaves the light system's list.
        ~Light2D() override;

        static void * genObject( void * _data );

    public:
        // How far a caster's vertex is pushed away from the light for the
        // far edge of its shadow, as a multiple of its distance (200).
        void setShadowLength( float _length );
        float getShadowLength() const;
        // The penumbra's width at the far edge, as a multiple of the
        // vertex's distance (20).
        void setPenumbraRadius( float _radius );
        float getPenumbraRadius() const;

    public:
        // The node elements, then PenumbraRadius Value and ShadowLength Value.
        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        // Nothing, not even the debug outline.
        void _render( unsigned int _debugMask ) override;
        // Registers with the light system.
        bool _activate() override;
        // Leaves the light system's list.
        void _deactivate() override;
        void _update( float _timing ) override;

    private:
        float m_shadowLength;
        float m_penumbraRadius;
    };
}
