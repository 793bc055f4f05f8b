/*
 * Gives tests a resource whose compile succeeds or fails on demand and which records what is done
 * to it. Its hooks and destructor write to a journal that several instances can share, so the
 * order of events across resources can be read from one list. s_journal must be set before
 * genObject runs, because each object copies the pointer when it is created.
 */
#pragma once

#include "resources/ResourceReference.h"
#include "resources/ResourceVisitor.h"

#include "foundation/XmlParserElement.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // A resource kind whose compile answers what the test sets, recording
    // every hook, every element handed to its loader and its own deletion
    // into a shared journal.
    class ScriptedResource final
        : public Tovik::ResourceReference
    {
    public:
        // The journal is not owned and may be null. It must outlive the resource, since the
        // destructor still writes to it.
        ScriptedResource( const ResourceFactoryParam & _params, std::vector<std::string> * _journal )
            : Tovik::ResourceReference( _params )
            , journal( _journal )
        {
        }

        ~ScriptedResource() override
        {
            this->note_( "delete " + this->getName() );
        }

        void accept( Tovik::ResourceVisitor * _visitor ) override
        {
            // The cast picks the visit overload for the base class.
            _visitor->visit( static_cast<Tovik::ResourceReference *>( this ) );
        }

        void loader( XmlElement * _element ) override
        {
            Tovik::ResourceReference::loader( _element );

            const char * title = XmlParserElement::element_get_title( _element );
            elements.push_back( _element != nullptr && title != nullptr ? title : "(end)" );
        }

        bool _compile() override
        {
            ++compiles;
            this->note_( "compile " + this->getName() );
            return compileResult;
        }

        void _release() override
        {
            ++releases;
            // Records whether the compiled flag was still set when the hook ran. The field starts
            // as true, so false proves that a release happened.
            flagDuringRelease = this->isCompile();
            this->note_( "release " + this->getName() );
        }

        // The creator the manager registers; the journal comes from s_journal.
        static void * genObject( void * _data )
        {
            // Converted to the base class first, because a void pointer may be cast back just to
            // the type it was made from.
            Tovik::ResourceReference * resource = new ScriptedResource( *static_cast<ResourceFactoryParam *>( _data ), s_journal );
            return resource;
        }

        static inline std::vector<std::string> * s_journal = nullptr;

        std::vector<std::string> * journal;
        bool compileResult = true;
        int compiles = 0;
        int releases = 0;
        bool flagDuringRelease = true;
        std::vector<std::string> elements;

    private:
        void note_( const std::string & _line )
        {
            if( journal != nullptr )
            {
                journal->push_back( _line );
            }
        }
    };
}
