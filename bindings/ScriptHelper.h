#pragma once

#include "foundation/ColourValue.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"

#include "pyshim/pyshim.h"

#include <ctime>
#include <string>

namespace Tovik
{
    // The helper functions of the engine module, each bound under its name
    // less "s_" or "mt_" (ScriptWrapper::helperWrap). The account and
    // setting functions act on the game's accounts and its current one:
    // while none is current the queries answer "" and the setting changes
    // do nothing but log.
    class ScriptHelper
    {
    public:
        // From a to b - 1 for b above a, a to 2a - b - 1 below it, a for
        // b equal to a: eight times both, the engine generator's value
        // modulo the difference, a floor division by eight. Only the first
        // 4096 results above a can occur.
        static int mt_randint( int _a, int _b );

        // Single precision, as the mathematics library gives them.
        static float mt_sqrtf( float _x );
        static float mt_absf( float _x );
        static float mt_cosf( float _x );
        static float mt_sinf( float _x );
        static float mt_tanf( float _x );
        static float mt_acosf( float _x );
        static float mt_atanf( float _x );

        static float getVec2fX( const mt::vec2f & _v );
        static float getVec2fY( const mt::vec2f & _v );
        static float getVec3fX( const mt::vec3f & _v );
        static float getVec3fY( const mt::vec3f & _v );
        static float getVec3fZ( const mt::vec3f & _v );

        static float getA( const ColourValue & _colour );
        static float getR( const ColourValue & _colour );
        static float getG( const ColourValue & _colour );
        static float getB( const ColourValue & _colour );

        // The local time now, "HH:MM:SS", the hour from 00 to 23.
        static std::string s_getTimeString();
        // The same for a given calendar time.
        static std::string timeString( std::time_t _time );

        static void s_addSetting( const std::string & _key, const std::string & _default, PyObject * _callable );
        static void s_changeSetting( const std::string & _key, const std::string & _value );
        static const std::string & s_getSetting( const std::string & _key );
        static void s_createAccount( const std::string & _name );
        static void s_selectAccount( const std::string & _name );
        static void s_deleteAccount( const std::string & _name );
        static void s_saveAccount( const std::string & _name );
        static void s_saveAccounts();
        static void s_saveAccountsInfo();
        // The current account's folder in the user data folder, joined with
        // "/"; "" while no account is current.
        static std::string s_getDataPath();
        static const std::string & s_getCurrentAccountName();

        static void s_setParticlesEnabled( bool _enabled );

        // Text: a byte string is read in the game's code page; a str is text
        // already and comes back as it is.
        static std::wstring s_unicode( const std::wstring & _text );

        // The text of the key's text-pack entry: "" for a key no pack
        // defines (the text manager logs it) and while there is no text
        // manager.
        static std::string s_getTextByKey( const std::string & _key );
    };
}
