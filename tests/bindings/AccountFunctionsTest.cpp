/*
 * Follows player accounts and their settings through the script functions, across two starts of
 * the same game folder. The game's script adds a Volume setting when an account is created, and
 * its apply callable records each value it is given in sys.flow. The test goes from no account to
 * two, back to one, and then starts again; its steps build on each other's files and cannot be
 * reordered.
 */
#include "tests/bindings/GameFlowFixture.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    class AccountFunctions
        : public GameFlowTest
    {
    };

    TEST_F( AccountFunctions, ScriptsKeepAccountsAndSettingsFromOneStartToTheNext )
    {
        writeScene( "@Menu", "" );
        writeGame( "<@Menu/>",
            "def apply(key, value):\n"
            "    sys.flow.append((key, value))\n"
            "def onCreateAccount(name):\n"
            "    Tovik.addSetting('Volume', '5', apply)\n"
            "def onInit():\n"
            "    return True\n" );
        ASSERT_TRUE( start() ) << takeOutput();

        // No account yet: the queries answer empty, the changes only log.
        ASSERT_TRUE( run( "Tovik.addSetting('Volume', '5', print)\nTovik.changeSetting('Volume', '6')\n" ) );
        EXPECT_TRUE( logged( "Warning: there is no current account. Can't add setting \"Volume\"" ) );
        EXPECT_TRUE( logged( "Warning: there is no current account. Can't change setting \"Volume\"" ) );
        EXPECT_EQ( value( "(Tovik.getSetting('Volume'), Tovik.getDataPath(), Tovik.getCurrentAccountName())" ), "('', '', '')" );

        // The account's folder, joined with "/", holds its settings file.
        ASSERT_TRUE( run( "Tovik.createAccount('Ann')\n"
                          "import os\n"
                          "saved = os.path.exists(os.path.join(Tovik.getDataPath(), 'settings.ini'))\n"
                          "Tovik.changeSetting('Volume', '8')\n"
                          "Tovik.saveAccount('Ann')\n"
                          "Tovik.createAccount('Bob')\n"
                          "Tovik.saveAccounts()\n" ) ) << takeOutput();
        // The check ran before any save call, so creating the account is enough to write
        // settings.ini.
        EXPECT_EQ( value( "saved" ), "True" );
        EXPECT_EQ( value( "Tovik.getDataPath()" ), "'" + folder.path( "User/Bob" ) + "'" );
        // Adding the setting with its default '5' calls nothing, for Ann or for Bob; the one entry
        // comes from the change to '8'.
        EXPECT_EQ( flow(), "[('Volume', '8')]" );

        // Ann is selected first, so that Bob is no longer the current account when he is deleted.
        ASSERT_TRUE( run( "Tovik.selectAccount('Ann')\nTovik.deleteAccount('Bob')\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(Tovik.getCurrentAccountName(), Tovik.getSetting('Volume'))" ), "('Ann', '8')" );
        // A key no addSetting declared is empty, also with an account.
        EXPECT_EQ( value( "Tovik.getSetting('Undeclared')" ), "''" );
        EXPECT_EQ( flow(), "[('Volume', '8')]" );
        EXPECT_FALSE( folder.exists( "User/Bob" ) );
        ASSERT_TRUE( run( "Tovik.saveAccountsInfo()\n" ) );
        EXPECT_EQ( folder.read( "User/Accounts.ini" ), "[ACCOUNTS]\nAccountName = Ann\nDefaultAccountName = Ann\n" );

        // The next start selects it and applies what was saved.
        ASSERT_TRUE( start() ) << takeOutput();
        // '8' can only come from the saved file, as the script itself declares '5'.
        EXPECT_EQ( value( "(Tovik.getCurrentAccountName(), Tovik.getSetting('Volume'))" ), "('Ann', '8')" );
        EXPECT_EQ( flow(), "[('Volume', '8')]" );
    }
}
