#pragma once

#include "interfaces/EmitterContainerInterface.h"

#include <map>
#include <string>

// A loaded particle file: the run-time's file and its emitters by name.
// Closing the file, in the destructor, frees those emitters; the copies
// made from them live on.
class AstralaxEmitterContainer
    : public Tovik::EmitterContainerInterface
{
public:
    explicit AstralaxEmitterContainer( int _file );
    ~AstralaxEmitterContainer();

    AstralaxEmitterContainer( const AstralaxEmitterContainer & ) = delete;
    AstralaxEmitterContainer & operator = ( const AstralaxEmitterContainer & ) = delete;

public:
    // A name entered before keeps its first emitter.
    void addEmitterId( const std::string & _name, int _id );
    // The run-time's emitter of the name, or 0.
    int getEmitter( const std::string & _name ) const;

private:
    int m_file;
    std::map<std::string, int> m_emitters;
};
