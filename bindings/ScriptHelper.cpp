/*
 * Implements the helper functions that scripts call. The number, vector and colour helpers work on
 * their arguments alone, apart from the random one, which also draws from the engine's generator.
 * The account, setting, particle and text helpers fetch the service they need from its Holder on
 * each call and test it for null, so they can run while that service is absent. Account and
 * setting queries share s_currentAccount, which reaches the account through the game.
 */
#include "bindings/ScriptHelper.h"

#include "bindings/ScriptModuleHost.h"

#include "scene/Account.h"
#include "scene/Game.h"

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Random.h"
#include "foundation/Utils.h"
#include "resources/TextManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Tovik
{
    // For 3 and 6 the scaled bounds are 24 and 48 and the span is 24. A generator value of 100
    // leaves remainder 4, the sum is 28 and the result 3. The largest remainder, 23, gives 47 and
    // so 5: the upper bound itself is not reached.
    int ScriptHelper::mt_randint( int _a, int _b )
    {
        // 32-bit arithmetic that wraps: unsigned, then back.
        const std::int32_t a8 = static_cast<std::int32_t>( static_cast<std::uint32_t>( _a ) * 8u );
        const std::int32_t b8 = static_cast<std::int32_t>( static_cast<std::uint32_t>( _b ) * 8u );
        // A zero span would make the remainder below divide by zero. Bounds that differ by a
        // multiple of 2^29 also end here, because multiplying by 8 drops their top three bits.
        if( a8 == b8 )
        {
            return _a;
        }
        // The span is negative when b is below a: for 5 and 2 it is -24, remainders 0 to 23 give
        // sums 40 to 63, and the results run from 5 to 7. Its absolute value is taken in 64 bits
        // because -2^31 has no positive 32-bit counterpart.
        const std::int32_t span = static_cast<std::int32_t>( static_cast<std::uint32_t>( b8 ) - static_cast<std::uint32_t>( a8 ) );
        // The generator is never negative, so the remainder is not either.
        const std::int64_t r = static_cast<std::int64_t>( Tovik::rand() ) % std::llabs( static_cast<std::int64_t>( span ) );
        // For -2 and 0 with remainder 7 the sum is -9, and the return gives -( 16 / 8 ) = -2,
        // where plain division would give -1.
        const std::int32_t sum = static_cast<std::int32_t>( static_cast<std::uint32_t>( a8 ) + static_cast<std::uint32_t>( r ) );
        // The floor of the quotient by 8, for negative sums too.
        return sum >= 0 ? sum / 8 : -static_cast<int>( ( -static_cast<std::int64_t>( sum ) + 7 ) / 8 );
    }

    float ScriptHelper::mt_sqrtf( float _x )
    {
        // A negative argument gives NaN, not a script error.
        return std::sqrt( _x );
    }

    float ScriptHelper::mt_absf( float _x )
    {
        return std::fabs( _x );
    }

    float ScriptHelper::mt_cosf( float _x )
    {
        // The angle is in radians, as for the sine and the tangent.
        return std::cos( _x );
    }

    float ScriptHelper::mt_sinf( float _x )
    {
        return std::sin( _x );
    }

    float ScriptHelper::mt_tanf( float _x )
    {
        return std::tan( _x );
    }

    float ScriptHelper::mt_acosf( float _x )
    {
        // An argument even slightly outside -1 to 1, as rounding can produce, gives NaN.
        return std::acos( _x );
    }

    float ScriptHelper::mt_atanf( float _x )
    {
        // The result lies between minus and plus a quarter turn, so the quadrant is lost.
        return std::atan( _x );
    }

    float ScriptHelper::getVec2fX( const mt::vec2f & _v )
    {
        return _v.x;
    }

    float ScriptHelper::getVec2fY( const mt::vec2f & _v )
    {
        return _v.y;
    }

    float ScriptHelper::getVec3fX( const mt::vec3f & _v )
    {
        return _v.x;
    }

    float ScriptHelper::getVec3fY( const mt::vec3f & _v )
    {
        return _v.y;
    }

    float ScriptHelper::getVec3fZ( const mt::vec3f & _v )
    {
        return _v.z;
    }

    float ScriptHelper::getA( const ColourValue & _colour )
    {
        return _colour.getA();
    }

    float ScriptHelper::getR( const ColourValue & _colour )
    {
        return _colour.getR();
    }

    float ScriptHelper::getG( const ColourValue & _colour )
    {
        return _colour.getG();
    }

    float ScriptHelper::getB( const ColourValue & _colour )
    {
        return _colour.getB();
    }

    std::string ScriptHelper::s_getTimeString()
    {
        return timeString( std::time( nullptr ) );
    }

    std::string ScriptHelper::timeString( std::time_t _time )
    {
        std::tm local = {};
        if( localtime_r( &_time, &local ) == nullptr )
        {
            return std::string();
        }
        char text[16];
        std::snprintf( text, sizeof( text ), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec );
        return text;
    }

    namespace
    {
        // Folds two cases into one null, no game and no current account, so callers need a single
        // test.
        Account * s_currentAccount()
        {
            Game * game = Holder<Game>::get();
            return game != nullptr ? game->getCurrentAccount() : nullptr;
        }
    }

    void ScriptHelper::s_addSetting( const std::string & _key, const std::string & _default, PyObject * _callable )
    {
        Account * account = s_currentAccount();
        if( account == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: there is no current account. Can't add setting \"%s\"", _key.c_str() );
            return;
        }
        account->addSetting( _key, _default, _callable );
    }

    void ScriptHelper::s_changeSetting( const std::string & _key, const std::string & _value )
    {
        Account * account = s_currentAccount();
        if( account == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: there is no current account. Can't change setting \"%s\"", _key.c_str() );
            return;
        }
        account->changeSetting( _key, _value );
    }

    const std::string & ScriptHelper::s_getSetting( const std::string & _key )
    {
        Account * account = s_currentAccount();
        // Both branches must yield a lasting string: were getSetting to return by value, the
        // returned reference would dangle.
        return account != nullptr ? account->getSetting( _key ) : Utils::emptyString();
    }

    // With no game the account commands do nothing and, unlike the setting changes, log nothing.
    void ScriptHelper::s_createAccount( const std::string & _name )
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->createAccount( _name );
        }
    }

    void ScriptHelper::s_selectAccount( const std::string & _name )
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->selectAccount( _name );
        }
    }

    void ScriptHelper::s_deleteAccount( const std::string & _name )
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->deleteAccount( _name );
        }
    }

    void ScriptHelper::s_saveAccount( const std::string & _name )
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->saveAccount( _name );
        }
    }

    void ScriptHelper::s_saveAccounts()
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->saveAccounts();
        }
    }

    void ScriptHelper::s_saveAccountsInfo()
    {
        if( Game * game = Holder<Game>::get() )
        {
            game->saveAccountsInfo();
        }
    }

    std::string ScriptHelper::s_getDataPath()
    {
        Account * account = s_currentAccount();
        FileEngine * fileEngine = Holder<FileEngine>::get();
        // A caller should test for the empty result before appending a file name, or the path
        // would start at the root.
        if( account == nullptr || fileEngine == nullptr )
        {
            return std::string();
        }

        // The folder the account's settings file is written to.
        return fileEngine->getAppDataPath() + "/" + account->getName();
    }

    const std::string & ScriptHelper::s_getCurrentAccountName()
    {
        Account * account = s_currentAccount();
        return account != nullptr ? account->getName() : Utils::emptyString();
    }

    // Without a host the request is dropped, not remembered for later.
    void ScriptHelper::s_setParticlesEnabled( bool _enabled )
    {
        if( ScriptModuleHost * host = Holder<ScriptModuleHost>::get() )
        {
            host->setParticlesEnabled( _enabled );
        }
    }

    std::wstring ScriptHelper::s_unicode( const std::wstring & _text )
    {
        return _text;
    }

    std::string ScriptHelper::s_getTextByKey( const std::string & _key )
    {
        const TextManager * texts = Holder<TextManager>::get();
        if( texts == nullptr )
        {
            return std::string();
        }
        // An unknown key is the text manager's to log; its text is empty.
        return texts->getTextEntry( _key ).text;
    }
}
