/*
 * Holds an account's settings in a map and moves them between scripts, XML and the ini file.
 * addSetting, changeSetting and loader_ refuse text the file could not hold, because save writes
 * it without escaping. changeSetting and apply reach the scripts through callApply_, whose false
 * means this object is gone and no member may be touched. load and loader_ just store values, so
 * apply has to follow before the callables receive them.
 */
#include "scene/Account.h"

#include "scene/AccountFile.h"
#include "scene/XmlAttributeValue.h"

#include "foundation/ConfigFile.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlElement.h"
#include "pyshim/type_cast.h"
#include "script/ScriptEngine.h"

#include <vector>

namespace Tovik
{
    namespace
    {
        // save writes this section name as a literal of its own, so the two have to change
        // together.
        const char * const s_settingsSection = "SETTINGS";
    }

    Account::Account( const std::string & _name )
        : m_name( _name )
        , m_alive( std::make_shared<bool>( true ) )
    {
    }

    Account::~Account()
    {
        *m_alive = false;
        // Gives back the references addSetting took. The flag was cleared before this, and a
        // callApply_ still on the stack reads it through its own copy.
        for( TMapSettings::value_type & entry : m_settings )
        {
            if( entry.second.applyObj != nullptr )
            {
                pyshim::decref( entry.second.applyObj );
            }
        }
    }

    const std::string & Account::getName() const
    {
        return m_name;
    }

    void Account::addSetting( const std::string & _key, const std::string & _default, PyObject * _applyObj )
    {
        if( m_settings.find( _key ) != m_settings.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Setting \"%s\" already exist", _key.c_str() );
            return;
        }

        // A key such as "a=b" would be split at its "=" when the file is read and come back as
        // "a".
        if( AccountFile::isKeyKept( _key ) == false || AccountFile::isValueKept( _default ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: setting \"%s\" can't be kept in the settings file. Setting not added", _key.c_str() );
            return;
        }

        // The callable is optional: a setting without one is stored and saved, and callApply_
        // passes over it.
        if( _applyObj != nullptr )
        {
            pyshim::incref( _applyObj );
        }
        m_settings[_key] = Setting{ _default, _applyObj };
    }

    void Account::changeSetting( const std::string & _key, const std::string & _value )
    {
        TMapSettings::iterator it = m_settings.find( _key );
        if( it == m_settings.end() )
        {
            LoggerOperator( __FILE__, 0 )( "setting \"%s\" does not exist. Can't change", _key.c_str() );
            return;
        }

        if( AccountFile::isValueKept( _value ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: value of setting \"%s\" can't be kept in the settings file. Can't change", _key.c_str() );
            return;
        }

        // The callable may declare or change settings: the entry is looked
        // up again afterwards.
        const std::string value = _value;
        // The copy keeps the value fixed even if _value refers to a stored setting that the
        // callable changes.
        if( this->callApply_( _key, it->second, value ) == false )
        {
            return;
        }

        it = m_settings.find( _key );
        if( it != m_settings.end() )
        {
            // If the callable changed this same setting itself, that inner value was stored first
            // and is overwritten here: the outer call wins.
            it->second.value = value;
        }
    }

    const std::string & Account::getSetting( const std::string & _key )
    {
        TMapSettings::const_iterator it = m_settings.find( _key );
        if( it == m_settings.end() )
        {
            LoggerOperator( __FILE__, 0 )( "setting \"%s\" does not exist. Can't get", _key.c_str() );
            return Utils::emptyString();
        }

        // A reference into the map: it shows later changes of the setting and ends with the
        // account.
        return it->second.value;
    }

    void Account::apply()
    {
        // A callable may change the settings: walk the keys as they were.
        std::vector<std::string> keys;
        for( const TMapSettings::value_type & entry : m_settings )
        {
            keys.push_back( entry.first );
        }

        for( const std::string & key : keys )
        {
            // The value is read when its turn comes, so a change made by an earlier callable is
            // what this one receives. Settings declared during the walk are not visited.
            TMapSettings::const_iterator it = m_settings.find( key );
            if( it != m_settings.end() )
            {
                const Setting setting = it->second;
                if( this->callApply_( key, setting, setting.value ) == false )
                {
                    return;
                }
            }
        }
    }

    bool Account::callApply_( const std::string & _key, const Setting & _setting, const std::string & _value )
    {
        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        // Nothing to call counts as applied, so changeSetting still stores the value.
        if( _setting.applyObj == nullptr || scriptEngine == nullptr )
        {
            return true;
        }

        // Held while it runs: the callable may let its setting go. Text
        // that is not UTF-8 reaches the script as the engine's strings do.
        PyObject * applyObj = _setting.applyObj;
        pyshim::incref( applyObj );
        PyObject * key = pyshim::ptr<std::string>( _key );
        PyObject * value = pyshim::ptr<std::string>( _value );
        // Copied before the call because m_alive itself is destroyed with the account; the shared
        // flag lives on through this copy.
        const std::shared_ptr<bool> alive = m_alive;
        // The outcome is not looked at: a callable that fails still counts as applied. From here
        // on just locals are used.
        scriptEngine->callFunction( applyObj, "(OO)", key, value );
        pyshim::decref( value );
        pyshim::decref( key );
        pyshim::decref( applyObj );
        return *alive;
    }

    std::string Account::getSettingsFile() const
    {
        return m_name + "/settings.ini";
    }

    bool Account::save()
    {
        std::string text = "[SETTINGS]\n";
        for( const TMapSettings::value_type & entry : m_settings )
        {
            text += entry.first + "\t= " + entry.second.value + "\n";
        }

        if( AccountFile::write( this->getSettingsFile(), text ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "can't open file for writing. Account \"%s\" settings not saved", m_name.c_str() );
            return false;
        }

        return true;
    }

    void Account::load()
    {
        // save passes the bare output name, while the reader opens a path, so the user data folder
        // goes in front here.
        const std::string path = AccountFile::userPath( this->getSettingsFile() );

        ConfigFile config;
        if( config.load( path, "\t:=" ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Parsing Account settings failed \"%s\"", path.c_str() );
            return;
        }

        // A key the file lacks reads as empty, not as its default.
        for( TMapSettings::value_type & entry : m_settings )
        {
            // Just declared keys are looked up, so settings must be declared before load. Other
            // keys in the file are ignored, and the next save drops them.
            entry.second.value = config.getSetting( entry.first, s_settingsSection );
        }
    }

    void Account::loader_( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        TMapSettings::iterator it = m_settings.find( _element->getTitle() );
        std::string value;
        // The iterator is tested first, as it->second needs a declared key. If one of the tests
        // fails, the setting keeps its value, without a log line.
        if( it != m_settings.end() && readAttributeValue( _element, "Value", value ) == true
            && AccountFile::isValueKept( value ) == true )
        {
            it->second.value = value;
        }
    }
}
