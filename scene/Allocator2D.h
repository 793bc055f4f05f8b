#pragma once

#include "mt/mat3f.h"
#include "mt/vec2f.h"

class XmlElement;

namespace Tovik
{
    // The placement of a 2-D object: origin, position, scale and rotation,
    // turned lazily into a local matrix and, with the parent's world matrix,
    // a world matrix. Matrices act on row vectors (p' = p * M, translation in
    // row 2), and world = local * parent. Every setter goes through the
    // virtual invalidateWorldMatrix, so a derived class always hears of it.
    class Allocator2D
    {
    public:
        Allocator2D();
        virtual ~Allocator2D();

    public:
        const mt::vec2f & getLocalPosition() const;
        const mt::vec2f & getLocalDirection() const;
        const mt::vec2f & getOrigin() const;
        const mt::vec2f & getScale() const;
        // Radians in [-pi, pi]; 0 for the direction (1, 0).
        float getAngle() const;

        void setLocalPosition( const mt::vec2f & _position );
        void translate( const mt::vec2f & _delta );
        // Normalised when longer than 0.000001, stored as given otherwise.
        void setLocalDirection( const mt::vec2f & _direction );
        // Radians.
        void setRotate( float _angle );
        void setOrigin( const mt::vec2f & _origin );
        void setScale( const mt::vec2f & _scale );
        // Only the translation row is used: it becomes the position.
        void setLocalMatrix( const mt::mat3f & _matrix );

        const mt::mat3f & getLocalMatrix();
        // Rebuilds the world matrix from the parent's, clears the flag and
        // answers it.
        const mt::mat3f & updateWorldMatrix( const mt::mat3f & _parent );
        bool isInvalidateWorldMatrix() const;

        void setFixedRotation( bool _fixed );
        bool isFixedRotation() const;

    public:
        // The stored world matrix, not rebuilt here.
        virtual const mt::mat3f & getWorldMatrix();
        // Row 0 of getWorldMatrix(): the world x axis, scale included.
        virtual const mt::vec2f & getWorldDirection();
        virtual void invalidateWorldMatrix();

        // Reads FixedRotation, Transformation and Scale; ignores the rest,
        // and the null element that ends a block.
        void loader( XmlElement * _element );

    protected:
        // Kinds that derive data from the placement flag it stale here, then
        // call this, which sets the world-matrix flag.
        virtual void _invalidateWorldMatrix();
        // After every rebuild of the world matrix.
        virtual void _updateMatrix( const mt::mat3f & _parent );

    protected:
        void updateLocalMatrix_();
        void loaderTransformation_( XmlElement * _element );

    protected:
        // What a setter writes lies first, beside the table pointer that
        // its virtual call reads: a script moving many objects touches each
        // one's memory there for the first time in the frame.
        mt::vec2f m_position;
        bool m_invalidateWorldMatrix;
        bool m_fixedRotation;
        mt::vec2f m_direction;
        mt::vec2f m_scale;
        mt::vec2f m_origin;
        mt::mat3f m_localMatrix;
        mt::mat3f m_worldMatrix;

        // Row 0 of the world matrix as a 2-D vector, for getWorldDirection's
        // reference.
        mt::vec2f m_worldDirection;
    };

    // Inline: every setter of every kind goes through them, and the kinds
    // call them by name.
    inline void Allocator2D::invalidateWorldMatrix()
    {
        this->_invalidateWorldMatrix();
    }

    inline void Allocator2D::_invalidateWorldMatrix()
    {
        m_invalidateWorldMatrix = true;
    }

    inline bool Allocator2D::isInvalidateWorldMatrix() const
    {
        return m_invalidateWorldMatrix;
    }
}
