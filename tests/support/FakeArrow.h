#pragma once

#include "scene/ArrowFactoryInterface.h"
#include "scene/ArrowInterface.h"
#include "scene/Node.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // A cursor that notes what the game and the player tell it. It has no hot
    // spot of its own unless a test gives it one, so the mouse picker gets
    // no trap from it. Header-only: its users link the scene graph.
    class FakeArrow final
        : public Tovik::Node
        , public Tovik::ArrowInterface
    {
    public:
        FakeArrow()
        {
            this->setType( "Node" );
        }

        Tovik::Node * getArrowNode() override
        {
            return this;
        }

        void setWindow( const Tovik::Resolution & _window ) override
        {
            window = _window;
        }

        Tovik::HotSpot * getCurrentHotSpot() const override
        {
            return hotSpot;
        }

        void onMouseMove( float _dx, float _dy ) override
        {
            this->setLocalPosition( this->getLocalPosition() + mt::vec2f( _dx, _dy ) );
        }

        void onMouseLeave() override
        {
            ++leaves;
        }

        void onMouseEnter() override
        {
            ++enters;
        }

        Tovik::Resolution window;
        Tovik::HotSpot * hotSpot = nullptr;
        int leaves = 0;
        int enters = 0;
    };

    // Makes a FakeArrow for every module name it is asked for, except those
    // it is told to refuse; notes the names.
    class FakeArrowFactory final
        : public Tovik::ArrowFactoryInterface
    {
    public:
        Tovik::ArrowInterface * createArrow( const std::string & _module ) override
        {
            asked.push_back( _module );
            for( const std::string & name : refused )
            {
                if( name == _module )
                {
                    return nullptr;
                }
            }
            FakeArrow * arrow = new FakeArrow();
            made.push_back( arrow );
            return arrow;
        }

        std::vector<std::string> asked;
        std::vector<std::string> refused;
        // Owned by whoever took them.
        std::vector<FakeArrow *> made;
    };
}
