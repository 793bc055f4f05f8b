/*
 * Checks how an animation resource turns its XML into a flat list of steps, each an image index
 * with a delay. Most content is declared straight into the resource manager, and one test goes
 * through a pack. The steps are read back through the getters into a plain list, so that a single
 * comparison covers count, order and values.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceAnimation.h"

#include <string>
#include <utility>
#include <vector>

using Tovik::ResourceAnimation;

namespace
{
    typedef std::vector<std::pair<unsigned int, float>> Steps;

    Steps s_steps( const ResourceAnimation & _animation )
    {
        Steps steps;
        for( unsigned int i = 0; i != _animation.getSequenceCount(); ++i )
        {
            steps.emplace_back( _animation.getSequenceIndex( i ), _animation.getSequenceDelay( i ) );
        }
        return steps;
    }

    class ResourceAnimationTest
        : public TovikTest::ImageResourceFixture
    {
    };

    // The steps are compared both before the first reference and after it, which shows that
    // parsing alone fills the list.
    TEST_F( ResourceAnimationTest, StepsComeFromTheSequencesBlocksInFileOrder )
    {
        struct Case
        {
            const char * content;
            Steps steps;
        };
        // In the third case the first block gives one step and the second block adds index 5. The
        // array without a count adds nothing, so the last array starts at 2, the number of steps
        // so far.
        const Case cases[] = {
            { "<Sequences><SequenceArray Count=\"4\" Delay=\"100\"/></Sequences>"
                , { { 0, 100.f }, { 1, 100.f }, { 2, 100.f }, { 3, 100.f } } },
            // An array goes on from the number of steps, not from the last index.
            { "<Sequences><Sequence Index=\"7\" Delay=\"50\"/><SequenceArray Count=\"2\" Delay=\"25.5\"/></Sequences>"
                , { { 7, 50.f }, { 1, 25.5f }, { 2, 25.5f } } },
            // Blocks append to one list; steps outside a block and unknown
            // elements are ignored; missing values are 0.
            { "<Sequence Index=\"9\" Delay=\"1\"/>"
              "<Sequences><Sequence Delay=\"10\"/><Other Index=\"3\"/></Sequences>"
              "<Sequences><Sequence Index=\"5\"/><SequenceArray Delay=\"3\"/><SequenceArray Count=\"1\"/></Sequences>"
                , { { 0, 10.f }, { 5, 0.f }, { 2, 0.f } } },
            { "", {} },
        };
        int n = 0;
        for( const Case & c : cases )
        {
            // The cases share one manager, so each resource gets a name of its own.
            const std::string name = "Anim" + std::to_string( n++ );
            ResourceAnimation * animation = this->declare<ResourceAnimation>( "ResourceAnimation", name, c.content );
            ASSERT_NE( animation, nullptr );
            EXPECT_EQ( s_steps( *animation ), c.steps ) << c.content;

            // Compiling changes nothing, and the getters refuse nothing.
            ASSERT_EQ( m_manager->getResourceT<ResourceAnimation>( name ), animation );
            EXPECT_EQ( s_steps( *animation ), c.steps ) << c.content;
            // The count is one past the last index; the getters answer 0 there, also for the
            // animation with no steps.
            EXPECT_EQ( animation->getSequenceIndex( animation->getSequenceCount() ), 0u );
            EXPECT_EQ( animation->getSequenceDelay( animation->getSequenceCount() ), 0.f );
            m_manager->releaseResource( animation );
            EXPECT_EQ( animation->countReference(), 0u );
        }
    }

    TEST_F( ResourceAnimationTest, ACountPastTheCapIsRefusedWithALogLine )
    {
        // Two billion steps (or a negative count read as unsigned) would
        // exhaust memory.
        ResourceAnimation * animation = this->declare<ResourceAnimation>( "ResourceAnimation", "Huge"
            , "<Sequences><Sequence Index=\"1\" Delay=\"5\"/>"
              "<SequenceArray Count=\"2000000000\" Delay=\"1\"/><SequenceArray Count=\"-1\" Delay=\"1\"/>"
              "<SequenceArray Count=\"2\" Delay=\"7\"/></Sequences>" );
        ASSERT_NE( animation, nullptr );
        // A refused array adds nothing and does not end the parsing: one step is in the list, so
        // the array of two that follows starts at index 1.
        EXPECT_EQ( s_steps( *animation ), ( Steps{ { 1, 5.f }, { 1, 7.f }, { 2, 7.f } } ) );
        EXPECT_TRUE( this->logged( "Error: ResourceAnimation \"Huge\" refuses 2000000000 more steps: at most 100000 in all" ) );
        // The count of -1 wraps to the largest 32-bit unsigned value, so it meets the same cap and
        // is logged as that number.
        EXPECT_TRUE( this->logged( "Error: ResourceAnimation \"Huge\" refuses 4294967295 more steps: at most 100000 in all" ) );
    }

    // Here the type name in the pack alone must lead to the right class, and the typed lookup
    // confirms it.
    TEST_F( ResourceAnimationTest, APackNamesTheKind )
    {
        this->loadPack( "Data/Anims.resource", "Anims"
            , "<DataBlock><Resource Name=\"Walk\" Type=\"ResourceAnimation\">"
              "<Sequences><SequenceArray Count=\"2\" Delay=\"80\"/></Sequences></Resource></DataBlock>" );
        ResourceAnimation * walk = m_manager->getResourceT<ResourceAnimation>( "Walk" );
        ASSERT_NE( walk, nullptr );
        EXPECT_EQ( s_steps( *walk ), ( Steps{ { 0, 80.f }, { 1, 80.f } } ) );
        // Gives back the reference taken by getResourceT.
        m_manager->releaseResource( walk );
    }
}
