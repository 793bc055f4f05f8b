/*
 * Keeps an object's 2-D placement as separate parts and builds matrices from them on demand. The
 * placement setters store a part and raise one flag; updateWorldMatrix then rebuilds the local
 * matrix if the flag is up, combines it with the parent's matrix, calls the _updateMatrix hook and
 * lowers the flag. The world getters here answer what that call last stored, so it has to run,
 * parents before children, before they are read. The loader passes scale and transformation
 * attributes through the same setters.
 */
#include "scene/Allocator2D.h"

#include "scene/XmlAttributeValue.h"

#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

#include <cmath>

namespace Tovik
{
    // The flag starts raised so that the first update builds the local matrix from the parts; both
    // matrices are identity until then.
    Allocator2D::Allocator2D()
        : m_position( 0.f, 0.f )
        , m_invalidateWorldMatrix( true )
        , m_fixedRotation( false )
        , m_direction( 1.f, 0.f )
        , m_scale( 1.f, 1.f )
        , m_origin( 0.f, 0.f )
        , m_localMatrix( mt::mat3f::identity() )
        , m_worldMatrix( mt::mat3f::identity() )
        , m_worldDirection( 1.f, 0.f )
    {
    }

    Allocator2D::~Allocator2D()
    {
    }

    const mt::vec2f & Allocator2D::getLocalPosition() const
    {
        return m_position;
    }

    const mt::vec2f & Allocator2D::getLocalDirection() const
    {
        return m_direction;
    }

    const mt::vec2f & Allocator2D::getOrigin() const
    {
        return m_origin;
    }

    const mt::vec2f & Allocator2D::getScale() const
    {
        return m_scale;
    }

    // acos alone gives 0 to pi, so the sign of y picks the half turn: direction (0, -1) gives
    // acos(0) = pi/2, then -pi/2. An angle passed to setRotate can therefore come back folded:
    // 3pi/2 is stored as about (0, -1) and read as about -pi/2.
    float Allocator2D::getAngle() const
    {
        // acos is undefined just outside [-1, 1], where rounding can put x.
        float x = m_direction.x;
        if( x > 1.f )
        {
            x = 1.f;
        }
        else if( x < -1.f )
        {
            x = -1.f;
        }
        float angle = std::acos( x );
        if( m_direction.y < 0.f )
        {
            angle = -angle;
        }
        return angle;
    }

    void Allocator2D::setLocalPosition( const mt::vec2f & _position )
    {
        m_position = _position;
        this->invalidateWorldMatrix();
    }

    // The delta is in the parent's space: position is added after scale and rotation, so neither
    // affects the step.
    void Allocator2D::translate( const mt::vec2f & _delta )
    {
        m_position += _delta;
        this->invalidateWorldMatrix();
    }

    void Allocator2D::setLocalDirection( const mt::vec2f & _direction )
    {
        float length = mt::length_v2( _direction );
        // Dividing by a length near zero would give huge or undefined components. A zero vector,
        // kept as it is, makes rows 0 and 1 of the local matrix zero, so the whole object
        // collapses onto its position.
        if( length > 0.000001f )
        {
            m_direction = _direction / length;
        }
        else
        {
            m_direction = _direction;
        }
        this->invalidateWorldMatrix();
    }

    void Allocator2D::setRotate( float _angle )
    {
        // Cosine and sine already form a unit vector, so the normalising of setLocalDirection is
        // not needed.
        m_direction = mt::vec2f( std::cos( _angle ), std::sin( _angle ) );
        this->invalidateWorldMatrix();
    }

    void Allocator2D::setOrigin( const mt::vec2f & _origin )
    {
        m_origin = _origin;
        this->invalidateWorldMatrix();
    }

    void Allocator2D::setScale( const mt::vec2f & _scale )
    {
        m_scale = _scale;
        this->invalidateWorldMatrix();
    }

    void Allocator2D::setLocalMatrix( const mt::mat3f & _matrix )
    {
        m_position = _matrix.v2.to_vec2f();
        this->invalidateWorldMatrix();
    }

    // Inline into its two callers here, the world matrix's rebuild the hot one.
    inline void Allocator2D::updateLocalMatrix_()
    {
        // The rows below fold four steps into one matrix: shift by minus the origin, scale,
        // rotate, shift to the position.
        const float dx = m_direction.x;
        const float dy = m_direction.y;

        m_localMatrix.v0 = mt::vec3f( m_scale.x * dx, m_scale.x * dy, 0.f );
        m_localMatrix.v1 = mt::vec3f( -m_scale.y * dy, m_scale.y * dx, 0.f );
        // Row 2 is chosen so that the origin point lands on the position. With origin (10, 0),
        // scale (2, 2), direction (0, 1) and position (100, 50) it becomes (100, 30); the point
        // (10, 0) then maps to (100, 10 * 2 + 30) = (100, 50).
        m_localMatrix.v2.x = -m_origin.x * m_scale.x * dx + m_origin.y * m_scale.y * dy + m_position.x;
        m_localMatrix.v2.y = -m_origin.x * m_scale.x * dy - m_origin.y * m_scale.y * dx + m_position.y;
        m_localMatrix.v2.z = 1.f;
    }

    const mt::mat3f & Allocator2D::getLocalMatrix()
    {
        // The flag stays up after this rebuild, because isInvalidateWorldMatrix must go on
        // reporting the world matrix as stale. The price is a rebuild on each call until the next
        // updateWorldMatrix.
        if( m_invalidateWorldMatrix == true )
        {
            updateLocalMatrix_();
        }
        return m_localMatrix;
    }

    const mt::mat3f & Allocator2D::updateWorldMatrix( const mt::mat3f & _parent )
    {
        // A lowered flag saves only the local rebuild. The world matrix below is made again on
        // each call, since the parent may have moved while this object did not.
        if( m_invalidateWorldMatrix == true )
        {
            updateLocalMatrix_();
        }

        if( m_fixedRotation == false )
        {
            mt::mul_m3_m3( m_worldMatrix, m_localMatrix, _parent );
        }
        else
        {
            // Only the position follows the parent; rotation and scale stay
            // the object's own.
            m_worldMatrix = m_localMatrix;
            const float tx = m_localMatrix.v2.x;
            const float ty = m_localMatrix.v2.y;
            // With a parent of rows (0, 2), (-2, 0), (100, 0) and a local translation of (10, 0),
            // the world position is (100, 20), while rows 0 and 1 stay the local ones.
            m_worldMatrix.v2.x = tx * _parent.v0.x + ty * _parent.v1.x + _parent.v2.x;
            m_worldMatrix.v2.y = tx * _parent.v0.y + ty * _parent.v1.y + _parent.v2.y;
        }

        // The hook sees the new world matrix with the flag still up. The flag is lowered
        // afterwards, so an override must not change the placement: its change would go unflagged.
        this->_updateMatrix( _parent );
        m_invalidateWorldMatrix = false;
        return m_worldMatrix;
    }

    void Allocator2D::setFixedRotation( bool _fixed )
    {
        // No flag is raised: the local matrix does not depend on this choice, and
        // updateWorldMatrix reads it on each call.
        m_fixedRotation = _fixed;
    }

    bool Allocator2D::isFixedRotation() const
    {
        return m_fixedRotation;
    }

    const mt::mat3f & Allocator2D::getWorldMatrix()
    {
        return m_worldMatrix;
    }

    const mt::vec2f & Allocator2D::getWorldDirection()
    {
        // Going through the virtual getWorldMatrix lets an override supply the matrix. The
        // returned reference is to a member that the next call rewrites.
        m_worldDirection = this->getWorldMatrix().v0.to_vec2f();
        return m_worldDirection;
    }

    void Allocator2D::_updateMatrix( const mt::mat3f & _parent )
    {
        (void)_parent;
    }

    void Allocator2D::loader( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "FixedRotation" ) == true )
        {
            readAttributeValue( _element, "Value", m_fixedRotation );
        }
        else if( _element->compareTitle( "Transformation" ) == true )
        {
            loaderTransformation_( _element );
        }
        else if( _element->compareTitle( "Scale" ) == true )
        {
            // Read into a copy, so that the member changes only after a successful read and
            // through setScale, which raises the flag.
            mt::vec2f scale = m_scale;
            if( readAttributeValue( _element, "Value", scale ) == true )
            {
                setScale( scale );
            }
        }
    }

    void Allocator2D::loaderTransformation_( XmlElement * _element )
    {
        // Applied in the element's own attribute order: a Position after a
        // Value wins over the Value's translation, and the other way round.
        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            const char * text = _element->getAttributeValue();
            if( _element->compareAttributeKey( "Value" ) == true )
            {
                // Only row 2 of the parsed matrix takes effect; rotation and scale come from the
                // Direction, Rotate and Scale attributes.
                mt::mat3f matrix = getLocalMatrix();
                XmlParserCast::attribute_value_cast( matrix, text );
                setLocalMatrix( matrix );
            }
            else if( _element->compareAttributeKey( "Position" ) == true )
            {
                mt::vec2f position = m_position;
                XmlParserCast::attribute_value_cast( position, text );
                setLocalPosition( position );
            }
            else if( _element->compareAttributeKey( "Direction" ) == true )
            {
                // Direction and Rotate write the same field, so the later of the two in the
                // element wins.
                mt::vec2f direction = m_direction;
                XmlParserCast::attribute_value_cast( direction, text );
                setLocalDirection( direction );
            }
            else if( _element->compareAttributeKey( "Rotate" ) == true )
            {
                float angle = getAngle();
                XmlParserCast::attribute_value_cast( angle, text );
                setRotate( angle );
            }
            else if( _element->compareAttributeKey( "Origin" ) == true )
            {
                mt::vec2f origin = m_origin;
                XmlParserCast::attribute_value_cast( origin, text );
                setOrigin( origin );
            }
            else if( _element->compareAttributeKey( "Scale" ) == true )
            {
                mt::vec2f scale = m_scale;
                XmlParserCast::attribute_value_cast( scale, text );
                setScale( scale );
            }
        }
    }
}
