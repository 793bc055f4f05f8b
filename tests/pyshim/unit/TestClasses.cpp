/*
 * Implements a small set of engine-like classes and free functions and binds them for scripts.
 * Some are plain values, others form a node hierarchy, and Colour, Sprite and Adoptee count their
 * live objects in their constructors and destructors. registerTestClasses() does the binding into
 * the module that is current at the time, declaring base classes before the classes that name
 * them. Many functions return something simple and recognisable, so a test can tell which one was
 * reached.
 */
#include "TestClasses.h"

#include "PyshimFixture.h"

#include "pyshim/class.h"
#include "pyshim/def.h"

#include <new>
#include <stdexcept>

namespace pyshim_test
{
    Vec2::Vec2( float _x, float _y )
        : x( _x )
        , y( _y )
    {
    }

    Extent::Extent( float _width, float _height )
        : width( _width )
        , height( _height )
    {
    }

    float Vec2::getX() const { return x; }
    float Vec2::getY() const { return y; }
    void Vec2::setX( float _x ) { x = _x; }

    Colour::Colour() { ++Counters::colours; }
    Colour::Colour( float _r, float _g, float _b, float _a ) : r( _r ), g( _g ), b( _b ), a( _a ) { ++Counters::colours; }
    // Copies must be counted too: the destructor lowers the count for every object, so an
    // uncounted copy would take one too many off when it dies.
    Colour::Colour( const Colour & _other ) : r( _other.r ), g( _other.g ), b( _other.b ), a( _other.a ) { ++Counters::colours; }
    Colour::~Colour() { --Counters::colours; }
    float Colour::getR() const { return r; }

    void Identity::setName( const std::string & _name ) { m_name = _name; }
    const std::string & Identity::getName() const { return m_name; }

    void Allocator2D::setPosition( const Vec2 & _position ) { m_position = _position; }
    const Vec2 & Allocator2D::getPosition() const { return m_position; }
    // Node has a function of the same name, and both are bound. Each returns its own class name,
    // so the answer shows which one a script reached.
    std::string Allocator2D::getWorldDirection() const { return "Allocator2D"; }

    bool Resource::isCompile() const { return m_compiled; }
    void Resource::compile() { m_compiled = true; }

    std::string Node::kindName() const { return "Node"; }
    std::string Node::getWorldDirection() const { return "Node"; }
    void Node::setAlpha( float _alpha ) { m_alpha = _alpha; }
    float Node::getAlpha() const { return m_alpha; }
    void Node::setId( unsigned int _id ) { m_id = _id; }
    unsigned int Node::getId() const { return m_id; }
    // Stores the bare pointer and leaves any earlier child alone; whoever sets a child must keep
    // it alive while it can still be reached.
    void Node::setChild( Node * _child ) { m_child = _child; }
    Node * Node::getChild() const { return m_child; }
    long Node::getLong() const { return 42; }

    std::string Node::place( int _layer, float _depth, bool _visible, const std::string & _tag )
    {
        // std::to_string writes a float with six decimals, so (3, 0.5, true, "tag") gives
        // 3/0.500000/on/tag.
        return std::to_string( _layer ) + "/" + std::to_string( _depth ) + "/" + ( _visible ? "on" : "off" ) + "/" + _tag;
    }

    int Node::fail( int _mode )
    {
        // Each mode from 1 to 4 throws a different kind: the first three are standard exceptions,
        // while the bare int of mode 4 can be caught only as an int or by a catch-all. Other modes
        // return 0.
        switch( _mode )
        {
        case 1: throw std::out_of_range( "index 7 is out of range" );
        case 2: throw std::runtime_error( "the engine refused" );
        case 3: throw std::bad_alloc();
        case 4: throw 5;
        default: return 0;
        }
    }

    Sprite::Sprite() { ++Counters::sprites; }
    Sprite::~Sprite() { --Counters::sprites; }
    // The binding names Node::kindName, but a call through a pointer to a virtual member still
    // ends up in this override.
    std::string Sprite::kindName() const { return "Sprite"; }

    // Set on each adoption and not reset in this code, so read through it only while the adopted
    // object is known to be alive.
    Adoptee * Adoptee::s_last = nullptr;
    int Adoptee::s_adoptions = 0;

    Adoptee::Adoptee() { ++Counters::adoptees; }
    Adoptee::~Adoptee() { --Counters::adoptees; }

    namespace
    {
        bool adoptAdoptee( PyObject *, void * _impl )
        {
            // A void pointer carries no type, and the cast adjusts nothing: it is right only for
            // an address that was an Adoptee pointer to begin with.
            Adoptee::s_last = static_cast<Adoptee *>( _impl );
            ++Adoptee::s_adoptions;
            return true;
        }

        void discardAdoptee( void * _impl )
        {
            // The cast is needed for the destructor to run, which also lowers the live count.
            delete static_cast<Adoptee *>( _impl );
        }

        int adoptions()
        {
            // Lets scripts read the counter. discardAdoptee doesn't lower it, so it tells how many
            // adoptions there have been, not how many objects are still alive.
            return Adoptee::s_adoptions;
        }

        // A script method with no member of its own behind it.
        std::string describe( Node * _node, int _times )
        {
            // The node is the object the method is called on, so a script passes only the number.
            // A node named Hero with 2 gives HeroHero, and 0 gives an empty text; the number must
            // not be negative.
            std::string text;
            for( int i = 0; i != _times; ++i )
            {
                text += _node->getName();
            }
            return text;
        }

        int addInts( int _a, int _b ) { return _a + _b; }
        std::string greeting() { return "hello"; }
        int throwOutOfRange( int ) { throw std::out_of_range( "no such slot" ); }
        Vec2 makeVec( float _x, float _y ) { return Vec2( _x, _y ); }
        float colourRed( const Colour & _colour ) { return _colour.r; }
        float extentArea( const Extent & _extent ) { return _extent.width * _extent.height; }
        Extent makeExtent( float _width, float _height ) { return Extent( _width, _height ); }
        // A script's None arrives as a null pointer, so the node has to be tested before its name
        // is read.
        std::string nodeName( Node * _node ) { return _node != nullptr ? _node->getName() : std::string( "<null>" ); }
        Node * noNode() { return nullptr; }
        // The argument is only lent for the call, while the returned reference is one the caller
        // will release. Without the added reference, each call would take one away from the
        // script's object.
        PyObject * passThrough( PyObject * _obj ) { pyshim::incref( _obj ); return _obj; }
        void nothing() {}

    }

    void registerTestClasses()
    {
        pyshim::class_<Vec2>( "vec2f" )
            .def( "getX", &Vec2::getX )
            .def( "getY", &Vec2::getY )
            .def( "setX", &Vec2::setX );
        // The constructor is attached to the scope of the class declared just above, so it has to
        // come second. The init list gives the script's parameters: two floats, as in vec2f(3.0,
        // 4.0).
        pyshim::class_core::def_init( pyshim::base_<Vec2>::scope(), new pyshim::constructor_params<Vec2, pyshim::init<float, float>>() );

        pyshim::class_<Extent>( "Extent" );
        pyshim::class_core::def_init( pyshim::base_<Extent>::scope(), new pyshim::constructor_params<Extent, pyshim::init<float, float>>() );

        pyshim::class_<Colour>( "Color" )
            .def( "getR", &Colour::getR );
        pyshim::class_core::def_init( pyshim::base_<Colour>::scope(), new pyshim::constructor_params<Colour, pyshim::init<float, float, float, float>>() );

        pyshim::class_<Identity>( "Identity" )
            .def( "setName", &Identity::setName )
            .def( "getName", &Identity::getName );

        pyshim::interface_<Allocator2D>( "Allocator2D" )
            .def( "setPosition", &Allocator2D::setPosition )
            .def( "getPosition", &Allocator2D::getPosition )
            .def( "getWorldDirection", &Allocator2D::getWorldDirection );

        // Identity and Allocator2D are named as bases and are therefore declared first. Resource
        // is not among them; its two members are bound straight on Node below. The declaration is
        // kept in a variable because one more method is added to it later.
        pyshim::interface_<Node, pyshim::bases<Identity, Allocator2D>> node( "Node" );
        node.def( "setAlpha", &Node::setAlpha )
            .def( "getAlpha", &Node::getAlpha )
            .def( "setId", &Node::setId )
            .def( "getId", &Node::getId )
            .def( "place", &Node::place )
            .def( "fail", &Node::fail )
            .def( "kindName", &Node::kindName )
            .def( "getWorldDirection", &Node::getWorldDirection )
            .def( "isCompile", &Resource::isCompile )
            .def( "compile", &Resource::compile )
            .def( "setChild", &Node::setChild )
            .def( "getChild", &Node::getChild )
            .def( "getLong", &Node::getLong );
        // Static, so that it is still there when scripts pass and receive Node pointers, long
        // after this function has returned.
        static pyshim::extract_class_type_ptr<Node> s_nodeConverter;

        // Naming Node as the base is enough for a sprite to answer to the methods of Identity and
        // Allocator2D as well, such as getName and setPosition.
        pyshim::proxy_<Sprite, pyshim::bases<Node>>( "Sprite", true );
        // Adoptee gets its own pair of functions for taking over and discarding an object, plus
        // describe, a free function bound like a method.
        pyshim::proxy_<Adoptee, pyshim::bases<Node>>( "Adoptee", false )
            .adopt( &adoptAdoptee, &discardAdoptee )
            .def( "describe", &describe );

        // Bound after Sprite was declared: Sprite objects never get it.
        node.def( "lateMethod", &Node::getAlpha );

        // These calls name no module: the functions go into the one set by set_currentmodule,
        // which must therefore be called before this function.
        pyshim::def( "addInts", &addInts );
        pyshim::def( "greeting", &greeting );
        pyshim::def( "throwOutOfRange", &throwOutOfRange );
        pyshim::def( "makeVec", &makeVec );
        pyshim::def( "colourRed", &colourRed );
        pyshim::def( "extentArea", &extentArea );
        pyshim::def( "makeExtent", &makeExtent );
        pyshim::def( "nodeName", &nodeName );
        pyshim::def( "noNode", &noNode );
        pyshim::def( "passThrough", &passThrough );
        pyshim::def( "nothing", &nothing );
        pyshim::def( "adoptions", &adoptions );
    }
}
