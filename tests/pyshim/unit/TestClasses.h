#pragma once

// Engine-like classes for the binding tests: a value class, a counted value
// class, a node hierarchy with multiple inheritance (so upcasts move the
// pointer) and a base that is never declared to scripts.

#include "pyshim/pyshim.h"

#include <string>

namespace pyshim_test
{
    struct Vec2
    {
        Vec2() = default;
        Vec2( float _x, float _y );

        float getX() const;
        float getY() const;
        void setX( float _x );

        float x = 0.f;
        float y = 0.f;
    };

    // A value class with no methods: scripts read it through a function.
    struct Extent
    {
        Extent() = default;
        Extent( float _width, float _height );

        float width = 0.f;
        float height = 0.f;
    };

    // Counts its live instances in Counters::colours.
    struct Colour
    {
        Colour();
        Colour( float _r, float _g, float _b, float _a );
        Colour( const Colour & _other );
        ~Colour();

        float getR() const;

        float r = 1.f;
        float g = 1.f;
        float b = 1.f;
        float a = 1.f;
    };

    class Identity
    {
    public:
        virtual ~Identity() = default;

        void setName( const std::string & _name );
        const std::string & getName() const;

    private:
        std::string m_name;
    };

    class Allocator2D
    {
    public:
        virtual ~Allocator2D() = default;

        void setPosition( const Vec2 & _position );
        const Vec2 & getPosition() const;
        virtual std::string getWorldDirection() const;

    private:
        Vec2 m_position;
    };

    // Never declared to scripts; Node's binding reaches it all the same.
    class Resource
    {
    public:
        virtual ~Resource() = default;

        bool isCompile() const;
        void compile();

    private:
        int m_padding[3] = { 0, 0, 0 };
        bool m_compiled = false;
    };

    class Node
        : public Identity
        , public Allocator2D
        , public Resource
    {
    public:
        virtual std::string kindName() const;
        std::string getWorldDirection() const override;

        void setAlpha( float _alpha );
        float getAlpha() const;
        void setId( unsigned int _id );
        unsigned int getId() const;
        // Four parameters of four kinds; gives a text of what it received.
        std::string place( int _layer, float _depth, bool _visible, const std::string & _tag );
        // mode 0: nothing; 1: out_of_range; 2: runtime_error; 3: bad_alloc; 4: an int.
        int fail( int _mode );

        void setChild( Node * _child );
        Node * getChild() const;
        long getLong() const;

    private:
        float m_alpha = 1.f;
        unsigned int m_id = 0;
        Node * m_child = nullptr;
    };

    // Counts its live instances in Counters::sprites.
    class Sprite
        : public Node
    {
    public:
        Sprite();
        ~Sprite() override;

        std::string kindName() const override;
    };

    // A kind whose engine objects the engine adopts once a script's call of
    // the class made them; counts its live instances in Counters::adoptees.
    class Adoptee
        : public Node
    {
    public:
        Adoptee();
        ~Adoptee() override;

        // The last one adopted, and how many were.
        static Adoptee * s_last;
        static int s_adoptions;
    };

    // Binds everything above into the current module.
    void registerTestClasses();
}
