#include "scene/Account.h"
#include "scene/Game.h"

#include "foundation/Holder.h"
#include "pyshim/def.h"
#include "systems/files_win32/FileSystem.h"

#include "tests/scene/game/PersonalityModule.h"
#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/RecordingRenderSystem.h"
#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace TovikTest;

namespace
{
    // The personality most tests run: every account declares a volume and
    // the full-screen switch, and each call of a setting's callable is noted
    // with the value getSetting gives meanwhile.
    const char * const s_settingsPersonality =
        "import TovikAccountTest\n"
        "def apply(key, value):\n"
        "    calls.append((key, value, TovikAccountTest.setting(key)))\n"
        "def onCreateAccount(name):\n"
        "    calls.append(('create', name))\n"
        "    TovikAccountTest.addSetting('Volume', '5', apply)\n"
        "    TovikAccountTest.addSetting('FullScreen', '0', apply)\n";

    // Games over the real file back-end: the game folder and the user data
    // folder ("User") lie in a temporary folder of the test's own. Each
    // start is a new game that loads the accounts there.
    class AccountTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            ASSERT_FALSE( folder.path().empty() );
            folder.makeFolder( "User" );
            folder.write( "User/keep.txt", "kept" );

            ASSERT_TRUE( initInterfaceSystem( &m_files ) );
            m_files->loadPath( folder.path() );
            ASSERT_TRUE( m_files->initAppDataPath( folder.path( "User" ), true ) );
            m_services.reset( new EngineServices( m_files, &m_render ) );

            // What the personality's scripts call: the current account's
            // settings, as the script interface reaches them.
            static bool s_bound = false;
            if( s_bound == false )
            {
                PyObject * module = pyshim::module_init( "TovikAccountTest" );
                pyshim::def( "addSetting", &s_addSetting, module );
                pyshim::def( "setting", &s_setting, module );
                pyshim::def( "deleteAccount", &s_deleteAccount, module );
                s_bound = true;
            }
            script( "calls = []\n" );
        }

        void TearDown() override
        {
            this->stop();
            m_services.reset();
            releaseInterfaceSystem( m_files );
            ScriptTest::TearDown();
        }

        static void s_addSetting( const std::string & _key, const std::string & _default, PyObject * _apply )
        {
            Tovik::Account * account = Tovik::Holder<Tovik::Game>::get()->getCurrentAccount();
            ASSERT_NE( nullptr, account );
            account->addSetting( _key, _default, _apply );
        }

        static void s_deleteAccount( const std::string & _name )
        {
            Tovik::Holder<Tovik::Game>::get()->deleteAccount( _name );
        }

        static std::string s_setting( const std::string & _key )
        {
            Tovik::Account * account = Tovik::Holder<Tovik::Game>::get()->getCurrentAccount();
            return account != nullptr ? account->getSetting( _key ) : std::string( "<none>" );
        }

        // A new game whose personality module is the source; the accounts
        // are loaded as at start-up.
        Tovik::Game & start( const std::string & _source = s_settingsPersonality )
        {
            this->stop();
            // The script engine keeps every module it imported, by name.
            static int s_starts = 0;
            const std::string module = "AccountPersonality" + std::to_string( ++s_starts );
            addPersonality( m_ns, module, _source );
            folder.write( "Game.ini", "[GAME]\nPersonalityModule=" + module + "\n" );

            m_game.reset( new Tovik::Game() );
            Tovik::Holder<Tovik::Game>::set( m_game.get() );
            EXPECT_TRUE( m_game->loader( "Game.ini" ) );
            EXPECT_TRUE( m_game->loadPersonality() );
            return *m_game;
        }

        void stop()
        {
            m_game.reset();
            Tovik::Holder<Tovik::Game>::clear();
        }

        std::string currentName() const
        {
            Tovik::Account * account = m_game->getCurrentAccount();
            return account != nullptr ? account->getName() : std::string( "<none>" );
        }

        std::string takeCalls()
        {
            const std::string calls = repr( "calls" );
            PyList_SetSlice( name( "calls" ), 0, PY_SSIZE_T_MAX, nullptr );
            return calls;
        }

        static bool logged( const std::string & _line )
        {
            return loggedAtLevel0( _line );
        }

        TempFolder folder;
        Tovik::FileSystemInterface * m_files = nullptr;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<Tovik::Game> m_game;
    };

    TEST_F( AccountTest, TheFirstStartMakesTheAccountAndTheNextStartSelectsIt )
    {
        Tovik::Game & first = this->start();
        EXPECT_EQ( "<none>", currentName() );
        EXPECT_TRUE( first.getAccountNames().empty() );

        first.createAccount( "Player" );
        EXPECT_EQ( "Player", currentName() );
        EXPECT_EQ( takeCalls(), "[('create', 'Player')]" );
        EXPECT_TRUE( std::filesystem::is_directory( folder.path( "User/Player" ) ) );
        EXPECT_EQ( folder.read( "User/Player/settings.ini" ), "[SETTINGS]\nFullScreen\t= 0\nVolume\t= 5\n" );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\nAccountName = Player\nDefaultAccountName = Player\n" );

        // The callable runs before the value is stored; nothing reaches the
        // file until a save.
        first.getCurrentAccount()->changeSetting( "Volume", "7" );
        EXPECT_EQ( takeCalls(), "[('Volume', '7', '5')]" );
        EXPECT_EQ( "7", first.getCurrentAccount()->getSetting( "Volume" ) );
        EXPECT_EQ( folder.read( "User/Player/settings.ini" ), "[SETTINGS]\nFullScreen\t= 0\nVolume\t= 5\n" );
        first.saveAccount( "Player" );
        EXPECT_EQ( folder.read( "User/Player/settings.ini" ), "[SETTINGS]\nFullScreen\t= 0\nVolume\t= 7\n" );
        EXPECT_FALSE( folder.exists( "User/Player/settings.ini.tmp" ) );
        EXPECT_FALSE( folder.exists( "User/Accounts.ini.tmp" ) );

        // The next start declares the settings again, then reads and applies
        // the file's values in key order; a setting declared since the save
        // reads as empty.
        this->start( std::string( s_settingsPersonality ) + "    TovikAccountTest.addSetting('Language', 'en', apply)\n" );
        EXPECT_EQ( "Player", currentName() );
        EXPECT_EQ( takeCalls(), "[('create', 'Player'), ('FullScreen', '0', '0'), ('Language', '', ''), ('Volume', '7', '7')]" );
        EXPECT_EQ( "", m_game->getCurrentAccount()->getSetting( "Language" ) );
        EXPECT_EQ( ( std::list<std::string>{ "Player" } ), m_game->getAccountNames() );
        // Loading saved nothing.
        EXPECT_EQ( folder.read( "User/Player/settings.ini" ), "[SETTINGS]\nFullScreen\t= 0\nVolume\t= 7\n" );
    }

    TEST_F( AccountTest, ASettingsCallableThatDeletesItsAccountEndsWhatCalledIt )
    {
        // "Leave", first in key order, deletes the account when applied.
        const std::string personality =
            "import TovikAccountTest\n"
            "def leave(key, value):\n"
            "    calls.append((key, value))\n"
            "    TovikAccountTest.deleteAccount('Player')\n"
            "def note(key, value):\n"
            "    calls.append((key, value))\n"
            "def onCreateAccount(name):\n"
            "    TovikAccountTest.addSetting('Leave', 'no', leave)\n"
            "    TovikAccountTest.addSetting('Next', '1', note)\n";

        // A change stores nothing in the account that went.
        Tovik::Game & game = this->start( personality );
        game.createAccount( "Player" );
        game.getCurrentAccount()->changeSetting( "Leave", "yes" );
        EXPECT_EQ( takeCalls(), "[('Leave', 'yes')]" );
        EXPECT_EQ( "<none>", currentName() );
        EXPECT_FALSE( folder.exists( "User/Player" ) );

        // Selecting applies no setting after the one that deleted it.
        game.createAccount( "Player" );
        game.selectAccount( "Player" );
        EXPECT_EQ( takeCalls(), "[('Leave', 'no')]" );
        EXPECT_EQ( "<none>", currentName() );
        EXPECT_TRUE( game.getAccountNames().empty() );

        // Nor does the start that selects it as the default account.
        game.createAccount( "Player" );
        this->start( personality );
        EXPECT_EQ( takeCalls(), "[('Leave', 'no')]" );
        EXPECT_EQ( "<none>", currentName() );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\n" );
    }

    TEST_F( AccountTest, ANameThatIsNoFolderOfItsOwnIsRefusedAndNothingOutsideIsDeleted )
    {
        Tovik::Game & game = this->start();
        const char * const names[] = { "", ".", "..", "a/b", "a\\b", "../Outside", "..\\Outside", "line\nbreak",
                                       "tab\tname", " leading", "trailing ", "bell\x07",
                                       // Their folders would stand where the list is written.
                                       "Accounts.ini", "accounts.INI", "Accounts.ini.tmp" };
        for( const char * name : names )
        {
            SCOPED_TRACE( name );
            game.createAccount( name );
            EXPECT_TRUE( logged( std::string( "Warning: invalid account name \"" ) + name + "\". Account not created" ) );
            EXPECT_EQ( "<none>", currentName() );
            game.deleteAccount( name );
            EXPECT_TRUE( logged( std::string( "Can't delete account \"" ) + name + "\". There is no account with such name" ) );
        }
        EXPECT_EQ( takeCalls(), "[]" );
        EXPECT_TRUE( game.getAccountNames().empty() );
        EXPECT_EQ( folder.read( "User/keep.txt" ), "kept" );
        EXPECT_FALSE( folder.exists( "Outside" ) );
        EXPECT_FALSE( folder.exists( "a" ) );
        EXPECT_FALSE( std::filesystem::is_directory( folder.path( "User/Accounts.ini" ) ) );
        EXPECT_FALSE( folder.exists( "User/Accounts.ini.tmp" ) );

        // Names of every other kind are folders of their own.
        game.createAccount( "Ann-Marie 2 (\xc3\xa9t\xc3\xa9)" );
        EXPECT_TRUE( std::filesystem::is_directory( folder.path( "User/Ann-Marie 2 (\xc3\xa9t\xc3\xa9)" ) ) );

        // A list that names them does not make them either.
        folder.write( "User/Accounts.ini", "[ACCOUNTS]\nAccountName = ../Outside\nAccountName = Kept\nDefaultAccountName = ../Outside\n" );
        this->start();
        EXPECT_EQ( ( std::list<std::string>{ "Kept" } ), m_game->getAccountNames() );
        EXPECT_TRUE( logged( "Warning: invalid account name \"../Outside\". Account not created" ) );
        EXPECT_TRUE( logged( "Can't select account \"../Outside\". There is no account with such name" ) );
        EXPECT_FALSE( folder.exists( "Outside" ) );
    }

    TEST_F( AccountTest, DeletingRemovesTheFolderAndEveryLineOfTheName )
    {
        // A name listed twice is made once.
        folder.write( "User/Accounts.ini", "[ACCOUNTS]\nAccountName = A\nAccountName = B\nAccountName = A\nDefaultAccountName = A\n" );
        folder.write( "User/A/settings.ini", "[SETTINGS]\nVolume = 3\n" );
        folder.write( "User/A/progress.dat", "level 4" );
        Tovik::Game & game = this->start();
        EXPECT_TRUE( logged( "Warning: Account with name \"A\" already exist. Account not created" ) );
        EXPECT_EQ( ( std::list<std::string>{ "A", "B", "A" } ), game.getAccountNames() );
        EXPECT_EQ( "A", currentName() );
        EXPECT_EQ( "3", game.getCurrentAccount()->getSetting( "Volume" ) );

        // An existing name leaves the current account as it is.
        game.selectAccount( "B" );
        game.createAccount( "A" );
        EXPECT_EQ( "B", currentName() );

        game.selectAccount( "A" );
        game.deleteAccount( "A" );
        EXPECT_EQ( "<none>", currentName() );
        EXPECT_FALSE( folder.exists( "User/A" ) );
        EXPECT_TRUE( std::filesystem::is_directory( folder.path( "User/B" ) ) );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\nAccountName = B\n" );
        EXPECT_EQ( folder.read( "User/keep.txt" ), "kept" );

        // Without a default the last account made stays current, its
        // settings file unread.
        folder.write( "User/B/settings.ini", "[SETTINGS]\nVolume = 9\n" );
        this->start();
        EXPECT_EQ( "B", currentName() );
        EXPECT_EQ( "5", m_game->getCurrentAccount()->getSetting( "Volume" ) );

        m_game->deleteAccount( "Nobody" );
        EXPECT_TRUE( logged( "Can't delete account \"Nobody\". There is no account with such name" ) );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\nAccountName = B\nDefaultAccountName = B\n" );
    }

    TEST_F( AccountTest, SettingsTheFileCannotGiveBackAreRefused )
    {
        Tovik::Game & game = this->start();
        game.createAccount( "Player" );
        takeCalls();
        Tovik::Account * account = game.getCurrentAccount();

        // Keys with a separator, a line break or blanks at an end, or that
        // would read as a comment or a section, and values with line breaks.
        // A zero byte would cut the line where the reader reads it.
        const std::string zeroKey( "cut\0off", 7 ), zeroValue( "1\0 2", 4 );
        const struct { std::string key; std::string value; } refused[] = {
            { "a:b", "1" }, { "a=b", "1" }, { "a\tb", "1" }, { "#hidden", "1" }, { "@hidden", "1" }, { "[section]", "1" },
            { " lead", "1" }, { "trail ", "1" }, { "line\nbreak", "1" }, { "Text", "two\nlines" }, { "Text", "cr\r" },
            { zeroKey, "1" }, { "Text", zeroValue },
        };
        for( const auto & c : refused )
        {
            SCOPED_TRACE( c.key );
            account->addSetting( c.key, c.value, nullptr );
            EXPECT_TRUE( logged( std::string( "Warning: setting \"" ) + c.key.c_str() + "\" can't be kept in the settings file. Setting not added" ) );
            EXPECT_EQ( "", account->getSetting( c.key ) );
        }

        for( const std::string & value : { std::string( "1\n[ACCOUNTS]" ), zeroValue } )
        {
            account->changeSetting( "Volume", value );
            EXPECT_TRUE( logged( "Warning: value of setting \"Volume\" can't be kept in the settings file. Can't change" ) );
            EXPECT_EQ( "5", account->getSetting( "Volume" ) );
        }
        EXPECT_EQ( takeCalls(), "[]" );

        // The first declaration stays; undeclared keys change and give nothing.
        account->addSetting( "Volume", "9", nullptr );
        EXPECT_TRUE( logged( "Warning: Setting \"Volume\" already exist" ) );
        account->changeSetting( "Missing", "1" );
        EXPECT_TRUE( logged( "setting \"Missing\" does not exist. Can't change" ) );
        EXPECT_EQ( "", account->getSetting( "Missing" ) );
        EXPECT_TRUE( logged( "setting \"Missing\" does not exist. Can't get" ) );

        // Blanks at a value's ends are written, and trimmed when read back;
        // a key with inner blanks and a value with separators come back.
        account->addSetting( "Player name", " Ann ", nullptr );
        account->addSetting( "Path", "C:\\Games=1", nullptr );
        game.saveAccount( "Player" );
        EXPECT_EQ( folder.read( "User/Player/settings.ini" ),
                   "[SETTINGS]\nFullScreen\t= 0\nPath\t= C:\\Games=1\nPlayer name\t=  Ann \nVolume\t= 5\n" );
        account->load();
        EXPECT_EQ( "Ann", account->getSetting( "Player name" ) );
        EXPECT_EQ( "C:\\Games=1", account->getSetting( "Path" ) );
        game.saveAccount( "Nobody" );
        EXPECT_TRUE( logged( "Warning: Account \"Nobody\" does not exist. Can't save" ) );
    }

    TEST_F( AccountTest, TheWindowModeIsStoredInTheCurrentAccount )
    {
        Tovik::Game & game = this->start();
        game.onFullscreen( true );
        EXPECT_EQ( takeCalls(), "[]" );

        game.createAccount( "Player" );
        takeCalls();
        game.onFullscreen( true );
        EXPECT_EQ( takeCalls(), "[('FullScreen', '1', '0')]" );
        game.onFullscreen( false );
        EXPECT_EQ( "0", game.getCurrentAccount()->getSetting( "FullScreen" ) );

        // An account whose script declared no such setting only logs.
        this->start( "def onCreateAccount(name):\n    pass\n" );
        m_game->createAccount( "Bare" );
        m_game->onFullscreen( true );
        EXPECT_TRUE( logged( "setting \"FullScreen\" does not exist. Can't change" ) );
    }

    TEST_F( AccountTest, WithoutOnCreateAccountTheAccountIsMadeWithAWarning )
    {
        Tovik::Game & game = this->start( "def onInit():\n    return True\n" );
        game.createAccount( "Plain" );
        EXPECT_TRUE( logged( "Warning: Personality module has no method 'onCreateAccount'. Ambigous using accounts" ) );
        EXPECT_EQ( "Plain", currentName() );
        EXPECT_EQ( folder.read( "User/Plain/settings.ini" ), "[SETTINGS]\n" );
    }

    TEST_F( AccountTest, BrokenFilesAreLoggedAndTheGameGoesOnWithWhatWasSaved )
    {
        // A list that cannot be read: nothing is made, and later accounts
        // are listed and saved again.
        folder.makeFolder( "User/Accounts.ini" );
        Tovik::Game & game = this->start();
        EXPECT_TRUE( logged( "Parsing Accounts ini failed \"" + folder.path( "User/Accounts.ini" ) + "\"" ) );
        EXPECT_TRUE( game.getAccountNames().empty() );
        std::filesystem::remove( folder.path( "User/Accounts.ini" ) );
        game.createAccount( "Player" );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\nAccountName = Player\nDefaultAccountName = Player\n" );

        // Bytes that are no ini lines: no account, no crash.
        folder.write( "User/Accounts.ini", std::string( "\x00\xff[ACC\nOUNTS\x01=\n\xfe", 15 ) );
        this->start();
        EXPECT_EQ( "<none>", currentName() );
        folder.write( "User/Accounts.ini", "[ACCOUNTS]\nAccountName = Player\nDefaultAccountName = Player\n" );

        // A settings file that cannot be read changes nothing; one of other
        // bytes gives its keys no values.
        std::filesystem::remove( folder.path( "User/Player/settings.ini" ) );
        folder.makeFolder( "User/Player/settings.ini" );
        this->start();
        EXPECT_TRUE( logged( "Parsing Account settings failed \"" + folder.path( "User/Player/settings.ini" ) + "\"" ) );
        EXPECT_EQ( "5", m_game->getCurrentAccount()->getSetting( "Volume" ) );
        std::filesystem::remove( folder.path( "User/Player/settings.ini" ) );
        folder.write( "User/Player/settings.ini", std::string( "\xff\xfe\x00garbage", 10 ) );
        this->start();
        EXPECT_EQ( "", m_game->getCurrentAccount()->getSetting( "Volume" ) );
    }

    TEST_F( AccountTest, AWriteThatFailsLeavesTheFileThatWasThere )
    {
        // A full disk: the temporary file beside each goes nowhere.
        if( std::filesystem::exists( "/dev/full" ) == false )
        {
            GTEST_SKIP() << "no /dev/full";
        }
        Tovik::Game & game = this->start();
        game.createAccount( "Player" );
        const std::string list = folder.read( "User/Accounts.ini" );
        const std::string settings = folder.read( "User/Player/settings.ini" );
        std::filesystem::create_symlink( "/dev/full", folder.path( "User/Accounts.ini.tmp" ) );
        std::filesystem::create_symlink( "/dev/full", folder.path( "User/Player/settings.ini.tmp" ) );

        game.getCurrentAccount()->changeSetting( "Volume", "8" );
        game.saveAccounts();
        EXPECT_TRUE( logged( "can't open file for writing. Account \"Player\" settings not saved" ) );
        game.createAccount( "Second" );
        EXPECT_TRUE( logged( "Accounts info wouldn't be saved. Can't open file for writing" ) );

        EXPECT_EQ( list, folder.read( "User/Accounts.ini" ) );
        EXPECT_EQ( settings, folder.read( "User/Player/settings.ini" ) );
        this->start();
        EXPECT_EQ( "Player", currentName() );
        EXPECT_EQ( "5", m_game->getCurrentAccount()->getSetting( "Volume" ) );
    }
}
