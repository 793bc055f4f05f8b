#pragma once

#include "pyshim/pyshim.h"

#include <map>
#include <memory>
#include <string>

class XmlElement;

namespace Tovik
{
    // One player account: the game's settings as its scripts declare them,
    // each a text value with the script callable that applies it, and its
    // file "settings.ini" in the account's folder (named like the account)
    // in the user data folder. The engine stores the values and hands them
    // to the callables; what a setting means is the scripts' business.
    class Account
    {
    public:
        explicit Account( const std::string & _name );
        // Gives back every setting's callable.
        ~Account();

        Account( const Account & ) = delete;
        Account & operator = ( const Account & ) = delete;

    public:
        const std::string & getName() const;

        // Declares a setting with its default value and the callable that
        // applies it (one reference taken). The first declaration of a key
        // stays; a key or value the settings file could not give back as it
        // is (see AccountFile) is refused with a log line.
        void addSetting( const std::string & _key, const std::string & _default, PyObject * _applyObj );
        // Calls the setting's callable with key and new value, then stores the
        // value, also when the callable fails: while it runs getSetting still
        // answers the old one. Undeclared keys and values the file could not
        // keep change nothing, with a log line. A callable may delete the
        // account (deleteAccount): then nothing more happens to it.
        void changeSetting( const std::string & _key, const std::string & _value );
        // The empty string, with a log line, for an undeclared key.
        const std::string & getSetting( const std::string & _key );
        // Calls every setting's callable with its key and value, in key order;
        // stops when one of them deletes the account.
        void apply();

        // Writes "settings.ini" as a whole: a crash or a full disk leaves the
        // file that was there before. False, with a log line, when it cannot.
        bool save();
        // Every declared setting takes the file's value for its key, the
        // empty string where the file has none; the callables are not
        // called. Nothing changes, with a log line, when the file cannot be
        // read.
        void load();

        // The settings as XML: an element named like a declared key takes
        // its Value attribute.
        void loader_( XmlElement * _element );

        // The settings file, as the file engine's output names it (relative
        // to the user data folder).
        std::string getSettingsFile() const;

    private:
        struct Setting
        {
            std::string value;
            // One reference of our own.
            PyObject * applyObj;
        };

        // False when the callable deleted the account: this object is gone.
        bool callApply_( const std::string & _key, const Setting & _setting, const std::string & _value );

    private:
        std::string m_name;
        // Cleared by the destructor; a running callable holds a copy.
        std::shared_ptr<bool> m_alive;

        typedef std::map<std::string, Setting> TMapSettings;
        TMapSettings m_settings;
    };
}
