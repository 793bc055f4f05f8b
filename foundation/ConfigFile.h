#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Tovik
{
    class DataStreamInterface;

    // A read-only ini file: sections of key and value strings in which a key
    // may occur more than once. Names, keys and values are exact byte
    // strings. Lines before the first section header belong to the section "".
    class ConfigFile
    {
    public:
        typedef std::pair<std::string, std::string> TKeyValue;
        typedef std::vector<TKeyValue> TVectorKeyValue;
        typedef std::vector<std::string> TVectorValues;

    public:
        ConfigFile();
        virtual ~ConfigFile();

    public:
        // Replaces the whole content with what the stream holds; a setting
        // line is split at the first of the separator characters. False only
        // for a null stream.
        bool load( DataStreamInterface * _stream, const std::string & _separators );

        // Opens the file through the file system (Holder<FileSystemInterface>),
        // loads it and gives the stream back. False, with the previous content
        // kept, when the file cannot be opened.
        bool load( const std::string & _fileName, const std::string & _separators );

        // The first value read for the key in the section; empty when missing.
        std::string getSetting( const std::string & _key, const std::string & _section ) const;

        // The value read as "%u", "%d" or "%u" != 0; 0 or false when it is
        // missing or does not start with a number.
        unsigned int getSettingUInt( const std::string & _key, const std::string & _section ) const;
        int getSettingInt( const std::string & _key, const std::string & _section ) const;
        bool getSettingBool( const std::string & _key, const std::string & _section ) const;

        // Every value read for the key in the section, in file order.
        TVectorValues getMultiSetting( const std::string & _key, const std::string & _section ) const;

        // Every pair of the section, by key and, for equal keys, in file order.
        TVectorKeyValue getSettings( const std::string & _section ) const;

    private:
        void clear_();

    private:
        // Equal keys keep the order in which they were read.
        typedef std::multimap<std::string, std::string> TSettings;
        typedef std::map<std::string, TSettings> TSections;

        TSections m_sections;
    };
}
