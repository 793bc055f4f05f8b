/*
 * Keeps an object's 3-D placement directly in a local matrix, whose rows the setters edit in
 * place, and derives a world matrix from it. A setter that changes the placement calls
 * changePivot3D, which raises the pivot flag; updateMatrix3D works only while that flag is up,
 * then calls a hook and lowers it. A moved parent is not noticed here, so changePivot3D has to
 * reach the child before its update.
 */
#include "scene/Allocator3D.h"

#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    namespace
    {
        // Below this length a vector gives no axis.
        const float s_axisEpsilon = 0.000001f;

        // Leaves w alone, so a matrix that began as identity keeps the last column 0, 0, 0, 1 that
        // an affine transform needs.
        void setRow3_( mt::vec4f & _row, const mt::vec3f & _v )
        {
            _row.x = _v.x;
            _row.y = _v.y;
            _row.z = _v.z;
        }
    }

    // The flag starts down: until changePivot3D is called, updateMatrix3D ignores its parent and
    // the world matrix stays identity.
    Allocator3D::Allocator3D()
        : m_localMatrix3D( mt::mat4f::identity() )
        , m_worldMatrix3D( mt::mat4f::identity() )
        , m_fixedUp( 0.f, 1.f, 0.f )
        , m_changePivot3D( false )
    {
    }

    Allocator3D::~Allocator3D()
    {
    }

    // The row has four components, so its 3-D part is copied to a slot that a reference can name.
    // Each local getter has its own slot, so their results can be held together, but a held
    // reference shows a later change only once the same getter is called again.
    const mt::vec3f & Allocator3D::getLocalPosition3D() const
    {
        m_localRow[0] = m_localMatrix3D.v3.to_vec3f();
        return m_localRow[0];
    }

    const mt::vec3f & Allocator3D::getLocalDirection3D() const
    {
        m_localRow[1] = m_localMatrix3D.v2.to_vec3f();
        return m_localRow[1];
    }

    const mt::vec3f & Allocator3D::getLocalStrafe3D() const
    {
        m_localRow[2] = m_localMatrix3D.v0.to_vec3f();
        return m_localRow[2];
    }

    const mt::mat4f & Allocator3D::getLocalMatrix3D() const
    {
        return m_localMatrix3D;
    }

    void Allocator3D::setLocalMatrix3D_( const mt::mat4f & _matrix )
    {
        m_localMatrix3D = _matrix;
    }

    void Allocator3D::setLocalPosition3D( const mt::vec3f & _position )
    {
        setRow3_( m_localMatrix3D.v3, _position );
        this->changePivot3D();
    }

    void Allocator3D::translate3D( const mt::vec3f & _delta )
    {
        m_localMatrix3D.v3.x += _delta.x;
        m_localMatrix3D.v3.y += _delta.y;
        m_localMatrix3D.v3.z += _delta.z;
        this->changePivot3D();
    }

    void Allocator3D::setDirection3D( const mt::vec3f & _direction )
    {
        // A zero vector has no direction: the axes stay as they are.
        float length = mt::length_v3( _direction );
        if( length <= s_axisEpsilon )
        {
            return;
        }
        // With a unit direction, strafeLength below is the sine of the angle to the up vector, so
        // the epsilon test does not depend on the length passed in.
        mt::vec3f direction = _direction / length;

        // For direction (0, 0, 5), normalised to (0, 0, 1), strafe is (1, 0, 0) and up is (0, 1,
        // 0): the identity axes.
        mt::vec3f strafe = mt::cross_v3_v3( m_fixedUp, direction );
        float strafeLength = mt::length_v3( strafe );
        if( strafeLength <= s_axisEpsilon )
        {
            // Looking along the up vector: any axis across it will do, so
            // take the one the world z axis gives.
            strafe = mt::cross_v3_v3( mt::vec3f( 0.f, 0.f, 1.f ), direction );
            strafeLength = mt::length_v3( strafe );
        }
        strafe /= strafeLength;

        mt::vec3f up = mt::cross_v3_v3( direction, strafe );
        // Both factors are perpendicular unit vectors, so this only removes rounding.
        up /= mt::length_v3( up );

        // Unit axes replace the old ones, so any scale applied before is lost.
        setRow3_( m_localMatrix3D.v0, strafe );
        setRow3_( m_localMatrix3D.v1, up );
        setRow3_( m_localMatrix3D.v2, direction );
        this->changePivot3D();
    }

    void Allocator3D::scale( const mt::vec3f & _factors )
    {
        // Factors accumulate: two calls with 2 multiply the entries by 4.
        m_localMatrix3D.v0.x *= _factors.x;
        m_localMatrix3D.v1.y *= _factors.y;
        m_localMatrix3D.v2.z *= _factors.z;
        this->changePivot3D();
    }

    bool Allocator3D::isChangePivot3D() const
    {
        return m_changePivot3D;
    }

    void Allocator3D::updateMatrix3D( const mt::mat4f & _parent )
    {
        if( m_changePivot3D == false )
        {
            return;
        }
        mt::mul_m4_m4( m_worldMatrix3D, m_localMatrix3D, _parent );
        // The hook runs with the new world matrix and the flag still up; a changePivot3D made
        // inside it would be undone by the next line.
        this->_updateMatrix3D();
        m_changePivot3D = false;
    }

    void Allocator3D::loader( XmlElement * _element )
    {
        if( _element == nullptr || _element->compareTitle( "Transformation3D" ) == false )
        {
            return;
        }
        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            if( _element->compareAttributeKey( "Position" ) == true )
            {
                mt::vec3f position = m_localMatrix3D.v3.to_vec3f();
                XmlParserCast::attribute_value_cast( position, _element->getAttributeValue() );
                setLocalPosition3D( position );
            }
        }
        // Raises the flag even for an element that has no Position.
        this->changePivot3D();
    }

    // The world getters read through the virtual getWorldMatrix3D, so an override supplies their
    // rows too.
    const mt::vec3f & Allocator3D::getWorldPosition3D()
    {
        m_worldRow[0] = this->getWorldMatrix3D().v3.to_vec3f();
        return m_worldRow[0];
    }

    const mt::vec3f & Allocator3D::getWorldDirection3D()
    {
        m_worldRow[1] = this->getWorldMatrix3D().v2.to_vec3f();
        return m_worldRow[1];
    }

    const mt::vec3f & Allocator3D::getWorldStrafe3D()
    {
        m_worldRow[2] = this->getWorldMatrix3D().v0.to_vec3f();
        return m_worldRow[2];
    }

    const mt::mat4f & Allocator3D::getWorldMatrix3D()
    {
        return m_worldMatrix3D;
    }

    void Allocator3D::changePivot3D()
    {
        this->_changePivot3D();
    }

    void Allocator3D::_changePivot3D()
    {
        m_changePivot3D = true;
    }

    void Allocator3D::_updateMatrix3D()
    {
    }
}
