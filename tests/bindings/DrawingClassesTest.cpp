/*
 * Drives sprites and animations from Python and compares what scripts read back, what is logged
 * and what the recording render system is given to draw. The fixture adds two images and one
 * animation, and quad() renders a single node in a scene of its own and turns the result into
 * text. Four of the five tests are tables for walk(): a row holds a script, an expression, its
 * expected text and, where needed, a log line and a further check. Where a table keeps one node, a
 * row starts from the state the row before it left.
 */
#include "tests/bindings/NodeKindTest.h"

#include "nodes/Animation.h"
#include "nodes/Arrow.h"
#include "nodes/Sprite.h"

#include <gmock/gmock.h>

#include <functional>
#include <sstream>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // The image "Hero" of frames 100 x 100 and 60 x 40, the image "Walk"
    // of three 10 x 10 frames and the animation "WalkSteps" of three steps
    // of 100 ms over them.
    class DrawingClasses
        : public NodeKindTest
    {
    protected:
        void SetUp() override
        {
            NodeKindTest::SetUp();
            addImage( "Hero", { mt::vec2f( 100.f, 100.f ), mt::vec2f( 60.f, 40.f ) } );
            addImage( "Walk", { mt::vec2f( 10.f, 10.f ), mt::vec2f( 10.f, 10.f ), mt::vec2f( 10.f, 10.f ) } );
            addAnimation( "WalkSteps", { 100.f, 100.f, 100.f } );
            // The callbacks are set on the instance, not in the class, so Python passes them no
            // self. An event therefore reads ('frame', 'walker', 0): the label, the node's name
            // and the frame.
            ASSERT_TRUE( run(
                "class Listener:\n"
                "    pass\n"
                "steps = Listener()\n"
                "steps.onFrameEnd = record('frame')\n"
                "steps.onAnimationEnd = record('end')\n" ) ) << takeOutput();
        }

        // What the sprite draws now: its corners 0 and 2 and corner 0's
        // texture coordinates; or how many draws there were when not one.
        std::string quad( const char * _name )
        {
            // The name is that of the script's variable, not the node's own: the sprite in "s" is
            // named 'hero'. An animation can be asked for too, being a sprite.
            Tovik::Sprite * sprite = node<Tovik::Sprite>( _name );
            render.clearCalls();
            // The draws are read only after endScene(), because what a node renders is queued
            // until the scene ends.
            services->renderEngine->beginScene();
            sprite->render( 0 );
            services->renderEngine->endScene();
            const std::vector<RecordingRenderSystem::Draw> & draws = render.draws();
            // The count goes back as text, so a wrong number of draws shows up in the caller's
            // comparison and the lookups below are skipped.
            if( draws.size() != 1 )
            {
                return "draws: " + std::to_string( draws.size() );
            }
            const std::vector<Tovik::_tVertex> & buffer = render.vertexBuffer( draws[0].vertexBuffer );
            // Six indices for two triangles: the first is corner 0 and the sixth, the last of (1,
            // 3, 2), is corner 2. With at(), an index beyond the data throws instead of reading
            // past the end.
            const std::vector<unsigned int> indices = render.drawnVertexIndices( draws[0] );
            // The triangles are (0, 3, 1) and (1, 3, 2).
            const Tovik::_tVertex & first = buffer.at( indices.at( 0 ) );
            const Tovik::_tVertex & third = buffer.at( indices.at( 5 ) );
            std::ostringstream text;
            text << "(" << first.pos[0] << ", " << first.pos[1] << ")-(" << third.pos[0] << ", " << third.pos[1]
                 << ") uv " << first.uv[0] << ", " << first.uv[1];
            return text.str();
        }

        // A step check: the sprite draws that quad now.
        std::function<void()> drawn( const char * _name, const char * _quad )
        {
            // The quad is taken when the step is checked, not when the table is built. Only the
            // two pointers are captured, so their texts must outlive the walk, as string literals
            // do.
            return [this, _name, _quad] { EXPECT_EQ( quad( _name ), _quad ); };
        }
    };

    // One sprite goes through all the rows, so their order matters. Red runs from 1 to 0 and is
    // 0.5 after 50 of 100 ms. alphaTo then takes the place of that change: red stays at 0.5 while
    // alpha goes halfway from 0.5 to 0, which is 0.25.
    TEST_F( DrawingClasses, EverySpriteMethodInBindingOrder )
    {
        ASSERT_TRUE( run( "s = made(Tovik.Sprite(), 'hero')\n"
                          "scene.layerAppend('Main', s)\n"
                          "s.setImageResource('Hero')\n"
                          "s.activate()\n" ) ) << takeOutput();
        // The frame is 100 x 100: a left crop of 0.5 starts the quad at x 50 and u 0.5, a bottom
        // crop of 0.25 ends it at y 75. Halfway to left 0 and bottom 0.5 the crops are 0.25 and
        // 0.375, so the quad starts at 25 and ends at 62, the whole part of 62.5. flip(True)
        // toggles the mirroring in u and flip(False) that in v: the uv goes from 1, 0 to 1, 1, and
        // one more of both brings back 0, 0.
        walk( {
            { "s.setImageIndex(1)", "(s.getImageIndex(), s.getImageCount(), xy(s.getImageSize()))", "(1, 2, (60.0, 40.0))", nullptr, drawn( "s", "(0, 0)-(60, 40) uv 0, 0" ) },
            // The same name goes back to frame 0 without a recompile.
            { "s.setImageResource('Hero')", "(s.getImageIndex(), s.getImageResource(), s.isCompile())", "(0, 'Hero', True)", nullptr, drawn( "s", "(0, 0)-(100, 100) uv 0, 0" ) },
            // Half the width cut from the left, a quarter of the height from the bottom.
            { "s.setPercentVisibility(Tovik.vec2f(0.5, 0), Tovik.vec2f(0, 0.25))", "None", "None", nullptr, drawn( "s", "(50, 0)-(100, 75) uv 0.5, 0" ) },
            // Time, the two vectors, then the callable; halfway after 50 ms.
            { "s.setPercentVisibilityToCb(100, Tovik.vec2f(0, 0), Tovik.vec2f(0, 0.5), record('crop'))\ns.update(50)",
              "taken()", "[]", nullptr, drawn( "s", "(25, 0)-(100, 62) uv 0.25, 0" ) },
            { "s.setPercentVisibilityToStop()\ns.update(50)", "taken()", "[('crop', 'hero', 0)]", nullptr, drawn( "s", "(25, 0)-(100, 62) uv 0.25, 0" ) },
            { "s.setColor(Tovik.Color(1, 0.5, 0.25, 1))", "rgba(s.getColor())", "(1.0, 0.5, 0.25, 1.0)" },
            // The sprite's own colour; the node's stays.
            { "s.setAlpha(0.5)", "(rgba(s.getColor()), rgba(s.getLocalColor()))", "((1.0, 0.5, 0.25, 0.5), (1.0, 1.0, 1.0, 1.0))" },
            // The colour, then the time.
            { "s.colorTo(Tovik.Color(0, 0.5, 0.25, 0.5), 100)\ns.update(50)", "rgba(s.getColor())", "(0.5, 0.5, 0.25, 0.5)" },
            // The alpha, then the time.
            { "s.alphaTo(0.0, 100)\ns.update(50)", "(rgba(s.getColor()), rgba(s.getLocalColor()))", "((0.5, 0.5, 0.25, 0.25), (1.0, 1.0, 1.0, 1.0))" },
            { "s.setPercentVisibility(Tovik.vec2f(0, 0), Tovik.vec2f(0, 0))\ns.flip(True)", "None", "None", nullptr, drawn( "s", "(0, 0)-(100, 100) uv 1, 0" ) },
            { "s.flip(False)", "None", "None", nullptr, drawn( "s", "(0, 0)-(100, 100) uv 1, 1" ) },
            { "s.flip(True)\ns.flip(False)", "None", "None", nullptr, drawn( "s", "(0, 0)-(100, 100) uv 0, 0" ) },
            { "s.setCenterAlign(True)", "s.getCenterAlign()", "True", nullptr, drawn( "s", "(-50, -50)-(50, 50) uv 0, 0" ) },
        } );
    }

    TEST_F( DrawingClasses, EveryAnimationMethodInBindingOrder )
    {
        ASSERT_TRUE( run( "a = made(Tovik.Animation(), 'walker')\n"
                          "a.setImageResource('Walk')\n"
                          "a.setAnimationResource('WalkSteps')\n"
                          "a.setListener(steps)\n"
                          "a.activate()\n" ) ) << takeOutput();
        // The 100 ms during the pause count for nothing: the 50 ms before it and the 50 ms after
        // it make up the first step. Looped, 200 ms from the start of frame 1 end frames 1 and 2
        // and lead back to frame 0 without an 'end' event. Factor 2.0 stretches a step to 200 ms,
        // so the first update of 100 stays in frame 0 and the second reaches frame 1.
        walk( {
            { "a.play()\na.update(100)", "(a.getCurrentFrame(), a.getImageIndex(), taken())", "(1, 1, [('frame', 'walker', 0)])" },
            { "a.stop()", "(a.getCurrentFrame(), a.getImageIndex(), taken())", "(0, 0, [('end', 'walker')])" },
            // A pause keeps the frame and its time.
            { "a.play()\na.update(50)\na.pause()\na.update(100)", "(a.getCurrentFrame(), taken())", "(0, [])" },
            { "a.play()\na.update(50)", "(a.getCurrentFrame(), taken())", "(1, [('frame', 'walker', 0)])" },
            { "a.setLooped(True)\na.update(200)", "(a.getLooped(), a.getCurrentFrame(), taken())",
              "(True, 0, [('frame', 'walker', 1), ('frame', 'walker', 2)])" },
            // The same name changes nothing.
            { "a.setAnimationResource('WalkSteps')", "(a.isCompile(), a.getCurrentFrame())", "(True, 0)" },
            { "a.setAnimationFactor(2.0)\na.update(100)", "(a.getAnimationFactor(), a.getCurrentFrame())", "(2.0, 0)" },
            { "a.update(100)", "(a.getCurrentFrame(), a.getFrameCount(), taken())", "(1, 3, [('frame', 'walker', 0)])" },
            { "a.setCurrentFrame(2)", "(a.getCurrentFrame(), a.getImageIndex())", "(2, 2)" },
            // The sprite's methods, its own colour methods among them.
            { "a.colorTo(Tovik.Color(0, 0, 0, 1), 0)", "(rgba(a.getColor()), rgba(a.getLocalColor()), a.getImageCount())",
              "((0.0, 0.0, 0.0, 1.0), (1.0, 1.0, 1.0, 1.0), 3)" },
        } );
        EXPECT_EQ( quad( "a" ), "(0, 0)-(10, 10) uv 0, 0" );
        // The three frames have the same size, so the quad cannot tell them apart; the texture
        // can. The draws are still those of the quad() call above, which clears them only when it
        // starts.
        ASSERT_EQ( render.draws().size(), 1u );
        EXPECT_EQ( render.draws()[0].textures[0], render.findImage( "Walk#2" ) );
    }

    // Glow makes itself its listener in __init__, Walker is given itself from outside. Each
    // handler compares the node it receives with self, so a second wrapper around the same node
    // would show as False.
    TEST_F( DrawingClasses, ScriptSubclassesReceiveTheirOwnEvents )
    {
        ASSERT_TRUE( run(
            "class Glow(Tovik.Sprite):\n"
            "    def __init__(self):\n"
            "        self.setListener(self)\n"
            "    def onColorEnd(self, node):\n"
            "        events.append(('colorEnd', node is self))\n"
            "    def onColorStop(self, node):\n"
            "        events.append(('colorStop', node is self))\n"
            "    def cropped(self, node, reached):\n"
            "        events.append(('cropped', node is self, reached))\n"
            "class Walker(Tovik.Animation):\n"
            "    def onFrameEnd(self, node, frame):\n"
            "        events.append(('frameEnd', node is self, frame))\n"
            "    def onAnimationEnd(self, node):\n"
            "        events.append(('animationEnd', node is self))\n"
            "g = made(Glow(), 'glow')\n"
            "g.setImageResource('Hero')\n"
            "w = made(Walker(), 'walker')\n"
            "w.setImageResource('Walk')\n"
            "w.setAnimationResource('WalkSteps')\n"
            "w.setListener(w)\n" ) ) << takeOutput();
        ASSERT_TRUE( run( "g.activate()\nw.activate()\n" ) );

        // The second colorTo cuts off the first, which gives 'colorStop', and ends within the 150
        // ms, which gives 'colorEnd'. The crop of no duration ends at the next update, and its
        // callable gets 1 for reached, where a stopped crop gives 0.
        ASSERT_TRUE( run( "g.colorTo(Tovik.Color(1, 0, 0, 1), 100)\n"
                          "g.colorTo(Tovik.Color(0, 0, 0, 1), 100)\n"
                          "g.update(150)\n"
                          "g.setPercentVisibilityToCb(0, Tovik.vec2f(0, 0), Tovik.vec2f(0.5, 0), g.cropped)\n"
                          "g.update(1)\n" ) ) << takeOutput();
        EXPECT_EQ( takeEvents(), "[('colorStop', True), ('colorEnd', True), ('cropped', True, 1)]" );

        // One update across all three steps of 100 ms still reports each frame in turn, and then
        // the end, as the animation is not looped.
        ASSERT_TRUE( run( "w.play()\nw.update(300)\n" ) ) << takeOutput();
        EXPECT_EQ( takeEvents(), "[('frameEnd', True, 0), ('frameEnd', True, 1), ('frameEnd', True, 2), ('animationEnd', True)]" );

        // The node reaches scripts as that very instance.
        Tovik::Sprite * glow = node<Tovik::Sprite>( "g" );
        EXPECT_TRUE( embeds( glow, "g" ) );
        // No base leads from a sprite to the cursor kind.
        EXPECT_EQ( nullptr, pyshim::extract<Tovik::Arrow *>( object( "g" ) ) );
        // The type is that of the engine's class, whatever the script's own class is called.
        EXPECT_EQ( glow->getType(), "Sprite" );
        EXPECT_EQ( node<Tovik::Animation>( "w" )->getType(), "Animation" );
        // The scene finds a node only once it is in a layer; activating it was not enough.
        EXPECT_EQ( value( "scene.getNode('walker')" ), "None" );
        ASSERT_TRUE( run( "scene.layerAppend('Main', w)\n" ) );
        EXPECT_EQ( value( "scene.getNode('walker') is w" ), "True" );
    }

    TEST_F( DrawingClasses, AnUncompiledNodeAnswersEveryCall )
    {
        ASSERT_TRUE( run( "u = made(Tovik.Sprite(), 'bare')\nb = made(Tovik.Animation(), 'still')\n" ) );
        // Without a resource the index 3 is kept, and setting 'Hero' puts it back to 0. No update
        // runs, so the first stop finds the crop still under way and reports 0, while the second
        // has nothing left to report. For the same reason alphaTo over 100 ms leaves alpha at 0.5,
        // but colorTo with a time of 0 applies at once. The animation compiles only when it has
        // both its steps and its image.
        walk( {
            { "u.setImageIndex(3)", "u.getImageIndex()", "3" },
            { "", "u.getImageCount()", "0", "Sprite bare: Can't get image count, because resource is NULL ''" },
            { "", "xy(u.getImageSize())", "(0.0, 0.0)", "Sprite bare: Can't get image size, because resource is NULL ''" },
            { "u.setPercentVisibility(Tovik.vec2f(0.5, 0), Tovik.vec2f(0, 0))\nu.flip(True)\nu.setCenterAlign(True)", "u.getCenterAlign()", "True" },
            { "u.setPercentVisibilityToCb(0, Tovik.vec2f(0, 0), Tovik.vec2f(0, 0), record('crop'))\nu.setPercentVisibilityToStop()\nu.setPercentVisibilityToStop()",
              "taken()", "[('crop', 'bare', 0)]" },
            { "u.setColor(Tovik.Color(0, 1, 0, 1))\nu.setAlpha(0.5)\nu.alphaTo(0.25, 100)", "rgba(u.getColor())", "(0.0, 1.0, 0.0, 0.5)" },
            { "u.colorTo(Tovik.Color(1, 0, 0, 1), 0)", "(rgba(u.getColor()), u.isCompile())", "((1.0, 0.0, 0.0, 1.0), False)" },
            // The image methods compile a node that was not compiled.
            { "u.setImageResource('Hero')", "(u.isCompile(), u.getImageIndex(), u.getImageCount())", "(True, 0, 2)" },
            { "b.play()", "(b.getCurrentFrame(), b.isActivate())", "(0, False)" },
            { "b.stop()\nb.pause()\nb.setLooped(True)\nb.setAnimationFactor(0.5)", "(b.getCurrentFrame(), b.getFrameCount(), b.getLooped(), b.getAnimationFactor())",
              "(0, 0, True, 0.5)" },
            { "b.setCurrentFrame(0)", "b.getCurrentFrame()", "0", "Animation::setCurrentFrame index > FrameCount" },
            { "b.setAnimationResource('WalkSteps')", "b.isCompile()", "False" },
            { "b.setImageResource('Walk')", "(b.isCompile(), b.getFrameCount())", "(True, 3)" },
        } );
    }

    TEST_F( DrawingClasses, BadInputFromScriptsIsRefusedWithItsLine )
    {
        // Every row makes its own node, so these rows do not build on each other. "Hero" has
        // frames 0 and 1, so index 2 is refused and 1 stays; "WalkSteps" has 0 to 2, so 3 is
        // refused and 0 stays. The last row's check drops the text quad() returns, because it only
        // matters that drawing with such crops comes through.
        walk( {
            { "s = made(Tovik.Sprite(), 'ghost')\ns.setImageResource('Unknown')\ns.activate()",
              "(s.isCompile(), s.isActivate(), s.getImageCount())", "(False, False, 0)", "Image resource not found \"Unknown\"" },
            // A resource of another kind under the name.
            { "s = made(Tovik.Sprite(), 'steps')\ns.setImageResource('WalkSteps')", "s.isCompile()", "False", "Image resource not found \"WalkSteps\"" },
            { "s = made(Tovik.Sprite(), 'hero')\ns.setImageResource('Hero')\ns.setImageIndex(1)\ns.setImageIndex(2)",
              "s.getImageIndex()", "1", "Sprite hero: image index 2 is out of range, resource 'Hero' has 2 frames" },
            { "a = made(Tovik.Animation(), 'lost')\na.setImageResource('Walk')\na.setAnimationResource('Missing')\na.activate()\na.play()\na.update(100)",
              "(a.isCompile(), a.isActivate(), a.getFrameCount())", "(False, False, 0)", "Warning: resource named \"Missing\" does not exist" },
            { "a = made(Tovik.Animation(), 'walker')\na.setImageResource('Walk')\na.setAnimationResource('WalkSteps')\na.setCurrentFrame(3)",
              "a.getCurrentFrame()", "0", "Animation::setCurrentFrame index > FrameCount" },
            // Crops that are not numbers fault nothing.
            { "n = made(Tovik.Sprite(), 'odd')\nn.setImageResource('Hero')\nn.activate()\n"
              "n.setPercentVisibility(Tovik.vec2f(float('nan'), 0), Tovik.vec2f(0, float('inf')))\n"
              "n.setPercentVisibilityToCb(10, Tovik.vec2f(float('nan'), 0), Tovik.vec2f(0, 0), record('odd'))\n"
              "n.update(5)",
              "n.isActivate()", "True", nullptr, [this] { quad( "n" ); } },
        } );
    }
}
