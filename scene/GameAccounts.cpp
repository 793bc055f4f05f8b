// The player accounts of Game: the list in "Accounts.ini", each account's
// folder in the user data folder and the current account.

#include "scene/Game.h"

#include "scene/Account.h"
#include "scene/AccountFile.h"

#include "engine/FileEngine.h"
#include "foundation/ConfigFile.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "pyshim/type_cast.h"
#include "script/ScriptEngine.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        // loaderAccounts_ reads this section, while saveAccountsInfo spells the same name out in
        // its text as "[ACCOUNTS]", so the two must change together.
        const char * const s_accountsSection = "ACCOUNTS";
    }

    Account * Game::getCurrentAccount() const
    {
        return m_currentAccount;
    }

    const Game::TListStrings & Game::getAccountNames() const
    {
        return m_accountNames;
    }

    // With the user data folder "Data" the name "Bob" gives "Data/Bob". The empty result stands
    // for a missing file engine as well as an unknown folder, and callers test for it before they
    // touch the disk; otherwise the path would be "/Bob", at the root.
    std::string Game::accountFolder_( const std::string & _name ) const
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();
        const std::string folder = fileEngine != nullptr ? fileEngine->getAppDataPath() : std::string();
        if( folder.empty() == true )
        {
            return std::string();
        }

        return folder + "/" + _name;
    }

    void Game::createAccount( const std::string & _name )
    {
        // The test comes before anything is made, because storing a second account under the name
        // would lose the game's pointer to the first one.
        if( m_accounts.find( _name ) != m_accounts.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Account with name \"%s\" already exist. Account not created", _name.c_str() );
            return;
        }

        // The name becomes a folder that deleteAccount takes away whole.
        if( AccountFile::isAccountName( _name ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: invalid account name \"%s\". Account not created", _name.c_str() );
            return;
        }

        // It is there already when the accounts are loaded.
        const std::string folder = this->accountFolder_( _name );
        FileEngine * fileEngine = Holder<FileEngine>::get();
        // An unknown user data folder does not stop the account: it is still registered and made
        // current, only no folder is created.
        if( folder.empty() == false && fileEngine != nullptr )
        {
            fileEngine->createFolder( folder );
        }

        // While loading, loaderAccounts_ has already put the name in the list, and adding it again
        // would list the account twice.
        if( m_loadingAccounts == false )
        {
            m_accountNames.push_back( _name );
        }

        Account * account = new Account( _name );
        m_accounts[_name] = account;
        // The account that was current until now stays registered; it is neither saved nor deleted
        // here.
        m_currentAccount = account;

        // Its script declares the settings while the account is current.
        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        if( m_personality != nullptr && scriptEngine != nullptr
            && scriptEngine->hasModuleFunction( m_personality, "onCreateAccount" ) == true )
        {
            // The reference belongs to this method, so it is given up after the call. The script's
            // answer is not looked at.
            PyObject * name = pyshim::ptr<std::string>( _name );
            scriptEngine->callModuleFunction( m_personality, "onCreateAccount", "(O)", name );
            pyshim::decref( name );
        }
        else
        {
            // This is also reached without a personality or a script engine. The account is kept
            // all the same, with no settings declared by a script.
            LoggerOperator( __FILE__, 0 )( "Warning: Personality module has no method 'onCreateAccount'. Ambigous using accounts" );
        }

        // Nothing is written while loading: the account's stored settings have not been read yet,
        // and the list would name the account just made as the default. With "A" and "B" listed
        // and "A" as the default, making "B" would write "B" as the default.
        if( m_loadingAccounts == false )
        {
            // The script may have deleted it meanwhile.
            TMapAccounts::iterator it = m_accounts.find( _name );
            // The pointer is compared as well as the name, since the script may have put another
            // account under the same name. The account is not touched until both agree.
            if( it != m_accounts.end() && it->second == account )
            {
                account->save();
            }
            // The list is written even when the script deleted the account, so that it matches the
            // names and the current account that are left.
            this->saveAccountsInfo();
        }
    }

    void Game::selectAccount( const std::string & _name )
    {
        TMapAccounts::iterator it = m_accounts.find( _name );
        // An unknown name leaves the current account as it was.
        if( it == m_accounts.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Can't select account \"%s\". There is no account with such name", _name.c_str() );
            return;
        }

        // It becomes current before its settings are loaded and applied, so whatever asks for the
        // current account during those two calls gets this one. Loading must come first, as apply
        // works on what was loaded.
        m_currentAccount = it->second;
        m_currentAccount->load();
        m_currentAccount->apply();
    }

    void Game::deleteAccount( const std::string & _name )
    {
        TMapAccounts::iterator it = m_accounts.find( _name );
        if( it == m_accounts.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Can't delete account \"%s\". There is no account with such name", _name.c_str() );
        }
        else
        {
            // The pointer is cleared before the account is deleted, because saveAccountsInfo below
            // would otherwise ask a deleted object for its name. With no current account the list
            // is written without a default.
            if( m_currentAccount == it->second )
            {
                m_currentAccount = nullptr;
            }

            // Only a name createAccount took is here, so the folder is one
            // of the user data folder's own; without that folder nothing is
            // deleted.
            const std::string folder = this->accountFolder_( _name );
            FileEngine * fileEngine = Holder<FileEngine>::get();
            if( folder.empty() == false && fileEngine != nullptr )
            {
                fileEngine->deleteFolder( folder );
            }

            // The object goes first, while the iterator is still valid; the map holds plain
            // pointers, so erasing the entry alone would not delete it.
            delete it->second;
            m_accounts.erase( it );
            m_accountNames.remove( _name );
        }

        // The list is rewritten for an unknown name too, then with the names it already had.
        this->saveAccountsInfo();
    }

    void Game::saveAccount( const std::string & _name )
    {
        TMapAccounts::iterator it = m_accounts.find( _name );
        if( it == m_accounts.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Account \"%s\" does not exist. Can't save", _name.c_str() );
            return;
        }

        it->second->save();
    }

    void Game::saveAccounts()
    {
        for( TMapAccounts::value_type & entry : m_accounts )
        {
            entry.second->save();
        }
    }

    void Game::saveAccountsInfo()
    {
        // With "A" and "B" made in that order and "B" current, the lines are "[ACCOUNTS]",
        // "AccountName = A", "AccountName = B" and "DefaultAccountName = B". The keys must stay
        // those loaderAccounts_ asks for.
        std::string text = "[ACCOUNTS]\n";
        for( const std::string & name : m_accountNames )
        {
            text += "AccountName = " + name + "\n";
        }
        if( m_currentAccount != nullptr )
        {
            text += "DefaultAccountName = " + m_currentAccount->getName() + "\n";
        }

        if( AccountFile::write( AccountFile::listName(), text ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Accounts info wouldn't be saved. Can't open file for writing" );
        }
    }

    void Game::loadAccounts()
    {
        // createAccount looks at this flag to leave the list and the files alone. Each way out of
        // this method has to clear it, or accounts made later would be neither listed nor saved.
        m_loadingAccounts = true;

        // The file the writer makes: the user data folder, "/", the name.
        const std::string path = AccountFile::userPath( AccountFile::listName() );
        FileEngine * fileEngine = Holder<FileEngine>::get();
        // A missing file is no error: no account is made and nothing is logged.
        if( fileEngine == nullptr || fileEngine->existFile( path ) == false )
        {
            m_loadingAccounts = false;
            return;
        }

        if( this->loaderAccounts_( path ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Parsing Accounts ini failed \"%s\"", path.c_str() );
            m_loadingAccounts = false;
            return;
        }

        // Each becomes current in turn while its script declares its
        // settings; a name refused here is left out of the list.
        const TListStrings names = m_accountNames;
        // The loop runs over a copy, because the script called by createAccount may create or
        // delete accounts and so change m_accountNames meanwhile.
        for( const std::string & name : names )
        {
            this->createAccount( name );
        }
        // Only the list in memory is cleaned here; the file keeps a refused name until
        // saveAccountsInfo next writes it.
        m_accountNames.remove_if( [this]( const std::string & _name ) { return m_accounts.find( _name ) == m_accounts.end(); } );

        // The default is chosen after the loop because each createAccount moves the current
        // account on. With "A" and "B" listed and "A" as the default, "B" is current after the
        // loop and "A" after this call, which also loads and applies the settings of "A".
        if( m_defaultAccountName.empty() == false )
        {
            this->selectAccount( m_defaultAccountName );
        }

        m_loadingAccounts = false;
    }

    bool Game::loaderAccounts_( const std::string & _path )
    {
        ConfigFile config;
        if( config.load( _path, "\t:=" ) == false )
        {
            return false;
        }

        // The key is repeated, one line for each account, so all its values are fetched. They are
        // added behind the names already in the list.
        const ConfigFile::TVectorValues names = config.getMultiSetting( "AccountName", s_accountsSection );
        m_accountNames.insert( m_accountNames.end(), names.begin(), names.end() );

        const ConfigFile::TVectorValues defaults = config.getMultiSetting( "DefaultAccountName", s_accountsSection );
        // If the key occurs more than once the last value counts; without it the default name
        // keeps its earlier value.
        if( defaults.empty() == false )
        {
            m_defaultAccountName = defaults.back();
        }

        return true;
    }
}
