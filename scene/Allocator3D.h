#pragma once

#include "mt/mat4f.h"
#include "mt/vec3f.h"

class XmlElement;

namespace Tovik
{
    // The placement of an object in space. The rows of both matrices are
    // the object's axes and position: row 0 strafe (sideways x), row 1 up,
    // row 2 direction (forward), row 3 position; they act on row vectors and
    // world = local * parent. The world matrix is rebuilt only when the
    // pivot flag says the local placement changed, so the 3-D node kind
    // passes changePivot3D down to its 3-D children.
    class Allocator3D
    {
    public:
        Allocator3D();
        virtual ~Allocator3D();

    public:
        const mt::vec3f & getLocalPosition3D() const;
        const mt::vec3f & getLocalDirection3D() const;
        const mt::vec3f & getLocalStrafe3D() const;
        const mt::mat4f & getLocalMatrix3D() const;

        void setLocalPosition3D( const mt::vec3f & _position );
        void translate3D( const mt::vec3f & _delta );
        // Rebuilds the three axes about the fixed up vector (0, 1, 0); the
        // position stays.
        void setDirection3D( const mt::vec3f & _direction );
        // Multiplies the three diagonal entries only, not whole axes.
        void scale( const mt::vec3f & _factors );

        bool isChangePivot3D() const;
        // World = local * parent when the pivot flag is set; nothing otherwise.
        void updateMatrix3D( const mt::mat4f & _parent );

        // Reads Transformation3D; ignores the rest and the null element
        // that ends a block.
        void loader( XmlElement * _element );

    public:
        virtual const mt::vec3f & getWorldPosition3D();
        virtual const mt::vec3f & getWorldDirection3D();
        virtual const mt::vec3f & getWorldStrafe3D();
        // The stored world matrix, not rebuilt here.
        virtual const mt::mat4f & getWorldMatrix3D();
        virtual void changePivot3D();

    protected:
        // Replaces the local matrix; the caller flags the change.
        void setLocalMatrix3D_( const mt::mat4f & _matrix );

        // Sets the pivot flag.
        virtual void _changePivot3D();
        // After each rebuild of the world matrix.
        virtual void _updateMatrix3D();

    private:
        mt::mat4f m_localMatrix3D;
        mt::mat4f m_worldMatrix3D;
        mt::vec3f m_fixedUp;
        bool m_changePivot3D;

        // The rows asked for by reference, as 3-D vectors.
        mutable mt::vec3f m_localRow[3];
        mt::vec3f m_worldRow[3];
    };
}
