// The players' accounts list ("Accounts.ini" in the user data folder) as
// the game reads it at start-up: every name it lists becomes an account (a
// folder of its own) unless the name could leave the folder, and the
// default one is selected. The list the game then writes must read back as
// the same accounts with the same one selected; the run stops when it does
// not.

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "scene/Account.h"
#include "scene/Game.h"
#include "scene/Player.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

namespace
{
    struct Accounts
    {
        std::list<std::string> names;
        std::string current;
    };

    // A game that has loaded the accounts list the file system holds.
    Accounts s_load( bool _save )
    {
        Accounts accounts;
        Tovik::Game game;
        game.loadAccounts();
        accounts.names = game.getAccountNames();
        if( Tovik::Account * current = game.getCurrentAccount() )
        {
            accounts.current = current->getName();
        }
        if( _save == true )
        {
            game.saveAccountsInfo();
        }
        Tovik::Holder<Tovik::Player>::clear();
        return accounts;
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikTest::LogCapture log;
    TovikTest::FakeFileSystem files;
    Tovik::Holder<Tovik::FileSystemInterface>::set( &files );
    Tovik::FileEngine fileEngine( &files );
    Tovik::Holder<Tovik::FileEngine>::set( &fileEngine );

    // The fake file system keeps names as they are, so the list lies at
    // the root of an empty user data folder, where the game writes it too.
    files.addFile( "Accounts.ini", std::string( reinterpret_cast<const char *>( _data ), _size ) );

    const Accounts read = s_load( true );
    const Accounts again = s_load( false );
    if( read.names != again.names || read.current != again.current )
    {
        std::abort();
    }

    Tovik::Holder<Tovik::FileEngine>::clear();
    Tovik::Holder<Tovik::FileSystemInterface>::clear();
    return 0;
}
