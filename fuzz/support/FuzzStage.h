#pragma once

#include "scene/SceneManager.h"

#include <memory>

namespace Tovik
{
    class Arrow;
    class Node;
    class Player;
}

namespace TovikFuzz
{
    class FuzzEngine;

    // The scene graph over a FuzzEngine, as a game's scenes meet it: the
    // scene manager with every node kind, and the player started on a 64 x
    // 64 content area with a cursor of its own (without one it refuses to
    // start). A stage that cannot start ends the run at once, with a line
    // on stderr: no input would reach the nodes, and the run would pass as
    // clean.
    class FuzzStage
    {
    public:
        // _target names the fuzz target in that line.
        FuzzStage( FuzzEngine & _engine, const char * _target );
        ~FuzzStage();

        FuzzStage( const FuzzStage & ) = delete;
        FuzzStage & operator = ( const FuzzStage & ) = delete;

    public:
        Tovik::SceneManager & sceneManager();

        // Compiles and activates the node, updates it a frame, not at all
        // and a long pause, drawing it after each with and without the
        // debug outline, then deactivates and releases it.
        void play( Tovik::Node & _node );

    private:
        FuzzEngine & m_engine;
        Tovik::SceneManager m_sceneManager;
        Tovik::Arrow * m_cursor;
        std::unique_ptr<Tovik::Player> m_player;
    };
}
