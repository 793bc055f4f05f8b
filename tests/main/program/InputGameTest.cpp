// A small game of its own played through the X server: the pointer, the
// buttons and the keys go to its window, and its scripts print what reached
// them, which the log shows.

#include "tests/main/program/ProgramFixture.h"

#include <cstdio>
#include <utility>

using namespace TovikTest;

namespace
{
    // The game of tests/main/program/InputGame in place of the sample: one
    // scene, "Menu", with the hot spot "Button" from (100, 100) to (200,
    // 150), the cursor "Cursor", a personality module. Each script notes
    // what it hears as a line "input: ...".
    class InputGame
        : public Program
    {
    protected:
        void SetUp() override
        {
            Program::SetUp();
            if( IsSkipped() || HasFatalFailure() )
            {
                return;
            }
            ASSERT_EQ( 0, std::system( ( "cd '" + folder + "' && find . -mindepth 1 -maxdepth 1 ! -name application.xml ! -name xdg"
                " -exec rm -rf {} + && cp -r '" TOVIK_MAIN_FIXTURES "/InputGame'/. ." ).c_str() ) );
            // A title of this run's own, for the single-instance lock.
            ASSERT_EQ( 0, std::system( ( "sed -i 's/^Title=.*/Title=TovikInput" + std::to_string( getpid() ) + "/' '" + folder
                + "/Game.ini'" ).c_str() ) );
        }
    };

    // One line of the scene's "input: scene move": the move and where the
    // cursor stood after it.
    struct Move
    {
        float dx;
        float dy;
        float x;
        float y;
    };

    std::vector<Move> s_moves( const std::string & _log )
    {
        std::vector<Move> moves;
        std::istringstream stream( _log );
        for( std::string line; std::getline( stream, line ); )
        {
            Move move{};
            int wheel = 0;
            if( std::sscanf( line.c_str(), "input: scene move %f %f %d cursor %f %f", &move.dx, &move.dy, &wheel, &move.x, &move.y ) == 5 )
            {
                moves.push_back( move );
            }
        }
        return moves;
    }
}

TEST_F( InputGame, TheCursorTheButtonAndTheKeysReachTheScriptsAsThePlayerGivesThem )
{
    Display * display = openDisplay();
    ASSERT_NE( nullptr, display );

    // Two keys type letters outside ASCII on their shifted level; the map is
    // changed before the program reads it.
    const KeyCode eKey = shiftedTo( display, XK_e, XK_eacute );
    const KeyCode bKey = shiftedTo( display, XK_b, XK_Cyrillic_a );
    // A third types a Cyrillic letter on both levels, as a Cyrillic layout
    // does: the input library has no key code for it, the text comes alone.
    const KeyCode cKey = XKeysymToKeycode( display, XK_c );
    KeySym cyrillic[2] = { XK_Cyrillic_es, XK_Cyrillic_ES };
    XChangeKeyboardMapping( display, cKey, 2, cyrillic, 1 );
    XSync( display, False );
    const KeyCode aKey = XKeysymToKeycode( display, XK_a );
    const KeyCode shift = XKeysymToKeycode( display, XK_Shift_L );
    const KeyCode space = XKeysymToKeycode( display, XK_space );

    // The pointer waits outside where the window comes up (it is centred
    // on the screen), so the game's cursor waits for its first move.
    XWarpPointer( display, 0, DefaultRootWindow( display ), 0, 0, 0, 0, 0, 0 );
    XSync( display, False );

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window ) << s_read( errors );
    const std::string log = folder + "/Tovik.log";

    // Without a window manager the focus follows the pointer: its first
    // point is the first the game hears of.
    const std::vector<std::pair<int, int>> pointer = { { 10, 10 }, { 40, 35 }, { 70, 60 }, { 100, 85 }, { 130, 110 },
                                                       { 160, 135 }, { 250, 200 } };
    pointAt( display, window, pointer[0].first, pointer[0].second );
    XSetInputFocus( display, window, RevertToParent, CurrentTime );
    XSync( display, False );
    EXPECT_TRUE( waitForLine( run, log, "input: scene active\n" ) ) << s_read( log );

    // The pointer crosses the window onto the button, clicks it and leaves
    // it; the scene hears each move and asks where the cursor is.
    for( size_t index = 1; index != 6; ++index )
    {
        pointAt( display, window, pointer[index].first, pointer[index].second );
    }
    EXPECT_TRUE( waitForLine( run, log, "input: button entered\n" ) ) << s_read( log );
    click( display );
    EXPECT_TRUE( waitForLine( run, log, "input: button Button click 0 down 0\n" ) ) << s_read( log );
    pointAt( display, window, pointer[6].first, pointer[6].second );
    EXPECT_TRUE( waitForLine( run, log, "input: button left\n" ) ) << s_read( log );

    // Typed text: a, then with shift held the two letters outside ASCII,
    // then the Cyrillic one.
    key( display, aKey, true );
    key( display, aKey, false );
    key( display, shift, true );
    key( display, eKey, true );
    key( display, eKey, false );
    key( display, bKey, true );
    key( display, bKey, false );
    key( display, shift, false );
    key( display, cKey, true );
    key( display, cKey, false );
    EXPECT_TRUE( waitForLine( run, log, "input: scene key 0x00 char 0x0 down 0\n" ) ) << s_read( log );

    // A held key is down while it is held, as scripts ask for it.
    key( display, space, true );
    EXPECT_TRUE( waitForLine( run, log, "input: space held True\n" ) ) << s_read( log );
    key( display, space, false );
    EXPECT_TRUE( waitForLine( run, log, "input: space held False\n" ) ) << s_read( log );

    ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

    const std::string text = s_read( log );
    EXPECT_EQ( std::string::npos, text.find( "Traceback" ) ) << text;

    // Codes outside the key table are refused with a line each; the button
    // takes its click; each key reaches the personality module, then the
    // scene, with the character it typed, and space is held between its
    // press and its release.
    std::vector<std::string> lines = {
        "Warning: key code 300 is outside the input system's key table\n",
        "Warning: key code -1 is outside the input system's key table\n",
        "input: outside the table False False\n",
        "input: scene active\n",
        "input: button entered\n",
        "input: button Button click 0 down 1\n",
        "input: button Button click 0 down 0\n",
        "input: button left\n",
    };
    const struct { unsigned int key; unsigned int character; int down; } keys[] = {
        { 0x1E, 0x61, 1 }, { 0x1E, 0, 0 }, { 0x2A, 0, 1 }, { 0x12, 0xE9, 1 }, { 0x12, 0, 0 },
        { 0x30, 0x430, 1 }, { 0x30, 0, 0 }, { 0x2A, 0, 0 }, { 0x00, 0x441, 1 }, { 0x00, 0, 0 },
        { 0x39, 0x20, 1 }, { 0x39, 0, 0 },
    };
    for( const auto & k : keys )
    {
        char event[64];
        std::snprintf( event, sizeof( event ), "key 0x%02X char 0x%X down %d\n", k.key, k.character, k.down );
        lines.push_back( std::string( "input: personality " ) + event );
        lines.push_back( std::string( "input: scene " ) + event );
        if( k.key == 0x39 )
        {
            lines.push_back( k.down ? "input: space held True\n" : "input: space held False\n" );
        }
    }
    lines.push_back( "input: finalize\n" );
    std::string missing;
    EXPECT_TRUE( inOrder( text, lines, missing ) ) << "missing: " << missing << "\n" << text;

    // The cursor follows the pointer without a jump: it stands where the
    // moves the scene heard took it, always at the same place against the
    // pointer, over the points the pointer passed, in their order, to the
    // last one.
    const std::vector<Move> moves = s_moves( text );
    ASSERT_GE( moves.size(), 2u ) << text;
    const float offsetX = moves.front().x - pointer.front().first;
    const float offsetY = moves.front().y - pointer.front().second;
    size_t passed = 0;
    for( size_t index = 0; index != moves.size(); ++index )
    {
        const Move & move = moves[index];
        SCOPED_TRACE( testing::Message() << "cursor at " << move.x << ", " << move.y );
        if( index > 0 )
        {
            EXPECT_EQ( moves[index - 1].x + move.dx, move.x );
            EXPECT_EQ( moves[index - 1].y + move.dy, move.y );
        }
        while( passed < pointer.size() && ( pointer[passed].first + offsetX != move.x || pointer[passed].second + offsetY != move.y ) )
        {
            ++passed;
        }
        EXPECT_LT( passed, pointer.size() ) << text;
    }
    EXPECT_EQ( pointer.back().first + offsetX, moves.back().x ) << text;
    EXPECT_EQ( pointer.back().second + offsetY, moves.back().y ) << text;
}
