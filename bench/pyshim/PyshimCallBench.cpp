// The cost of one call across the script boundary, through pyshim and through
// the bare C API doing the same call, in the same run. Goal: pyshim within
// 1.5 times the bare C API; a Node method of the engine module "Tovik" within
// 2 times the bare C API on the same node, also when it is given a vec2f
// made for the call.

#include "pyshim/class.h"
#include "pyshim/pyshim.h"
#include "scene/Node.h"
#include "script/ScriptEngine.h"
#include "bindings/ScriptWrapper.h"

#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

// Noise on a shared machine only ever adds time, so with repetitions the
// fastest one stands for each case.
#define TOVIK_BENCH( _name ) BENCHMARK( _name )->ComputeStatistics( "min", []( const std::vector<double> & _v ) { return *std::min_element( _v.begin(), _v.end() ); } )

namespace
{
    // Both methods only store or read one float, so what the script cases measure is the crossing
    // itself and hardly any work behind it.
    class BenchNode
    {
    public:
        void setAlpha( float _alpha ) { m_alpha = _alpha; }
        float getAlpha() const { return m_alpha; }

    private:
        float m_alpha = 1.f;
    };

    // The same node bound by hand, the way a fast C extension binds it:
    // getters take no arguments (METH_NOARGS), setters their one argument
    // as it is (METH_O), with no tuple to make or parse.
    struct BareNode
    {
        // The head has to come first: the method functions cast the PyObject pointer they are
        // given straight to BareNode. The node pointer after it is borrowed, since the type has no
        // deallocator of its own that would free it.
        PyObject_HEAD
        BenchNode * node;
    };

    // A float from a number, as the "f" format converts it.
    bool bareFloat( PyObject * _arg, float & _value )
    {
        const double value = PyFloat_AsDouble( _arg );
        // PyFloat_AsDouble returns -1.0 for an error, but -1.0 is a proper value too, so only a
        // pending exception tells them apart. setAlpha(-1.0) passes here and stores -1;
        // setAlpha("a") returns false with the TypeError still set for the caller to hand on.
        if( value == -1.0 && PyErr_Occurred() != nullptr )
        {
            return false;
        }
        _value = static_cast<float>( value );
        return true;
    }

    PyObject * bareSetAlpha( PyObject * _self, PyObject * _arg )
    {
        float alpha = 0.f;
        if( bareFloat( _arg, alpha ) == false )
        {
            // A null result tells the interpreter to raise the exception bareFloat left set; the
            // node keeps its old alpha.
            return nullptr;
        }
        reinterpret_cast<BareNode *>( _self )->node->setAlpha( alpha );
        Py_RETURN_NONE;
    }

    PyObject * bareGetAlpha( PyObject * _self, PyObject * )
    {
        return PyFloat_FromDouble( reinterpret_cast<BareNode *>( _self )->node->getAlpha() );
    }

    // The row of nulls ends the table, as CPython looks for it instead of a length. The table is
    // static because the type's method descriptors go on pointing into it.
    PyMethodDef s_bareMethods[] = {
        { "setAlpha", &bareSetAlpha, METH_O, nullptr },
        { "getAlpha", &bareGetAlpha, METH_NOARGS, nullptr },
        { nullptr, nullptr, 0, nullptr }
    };

    PyTypeObject s_bareType = [] {
        PyTypeObject type{};
        // The type starts out all zero, so the count of one that PyVarObject_HEAD_INIT would give
        // is set by hand. Base, metatype and the inherited slots are filled in later by
        // PyType_Ready, which setUp must call before the first object is made.
        Py_SET_REFCNT( &type, 1 );
        type.tp_name = "BareNode";
        // PyObject_New allocates this many bytes, so it must cover the head and the node pointer.
        type.tp_basicsize = sizeof( BareNode );
        type.tp_flags = Py_TPFLAGS_DEFAULT;
        type.tp_methods = s_bareMethods;
        return type;
    }();

    // An engine node bound by hand.
    struct BareTovikNode
    {
        PyObject_HEAD
        Tovik::Node * node;
    };

    PyObject * bareSetLocalAlpha( PyObject * _self, PyObject * _arg )
    {
        float alpha = 0.f;
        if( bareFloat( _arg, alpha ) == false )
        {
            return nullptr;
        }
        reinterpret_cast<BareTovikNode *>( _self )->node->setLocalAlpha( alpha );
        Py_RETURN_NONE;
    }

    PyObject * bareIsEnable( PyObject * _self, PyObject * )
    {
        // PyBool_FromLong hands out the shared True or False with a new reference, so no object is
        // made for the answer.
        return PyBool_FromLong( reinterpret_cast<BareTovikNode *>( _self )->node->isEnable() ? 1 : 0 );
    }

    // A 2-D vector bound by hand as a fast C extension binds a value type:
    // the value inside the object, no collector, made by a vector call
    // straight from its two numbers.
    struct BareVec2
    {
        // Only the head and two floats: the object refers to no other object, which is why it
        // needs no garbage collector support and no deallocator of its own.
        PyObject_HEAD
        float x;
        float y;
    };

    // The slot for making objects, tp_vectorcall, is left empty here and filled in setUp, because
    // bareVecCall is defined further down.
    PyTypeObject s_bareVecType = [] {
        PyTypeObject type{};
        Py_SET_REFCNT( &type, 1 );
        type.tp_name = "BareVec2";
        type.tp_basicsize = sizeof( BareVec2 );
        type.tp_flags = Py_TPFLAGS_DEFAULT;
        return type;
    }();

    // Runs when a script calls the type itself: _type is the called type, and _args points at the
    // arguments where the interpreter already holds them. The result is a new reference, or null
    // with an exception set.
    PyObject * bareVecCall( PyObject * _type, PyObject * const * _args, size_t _nargsf, PyObject * _kwnames )
    {
        float x = 0.f;
        float y = 0.f;
        // The count can carry a flag bit beside the number of arguments, so it is read through
        // PyVectorcall_NARGS and not compared directly. A non-null _kwnames means that keywords
        // were passed, as in vec2f(x=1, y=2), and these are refused.
        if( PyVectorcall_NARGS( _nargsf ) != 2 || _kwnames != nullptr )
        {
            PyErr_SetString( PyExc_TypeError, "BareVec2 takes two numbers" );
            return nullptr;
        }
        // Both numbers are converted before the object is allocated, so a bad argument leaves
        // nothing to release. If the first fails the second is not tried, and the first exception
        // stays the one raised.
        if( bareFloat( _args[0], x ) == false || bareFloat( _args[1], y ) == false )
        {
            return nullptr;
        }
        BareVec2 * vec = PyObject_New( BareVec2, reinterpret_cast<PyTypeObject *>( _type ) );
        if( vec != nullptr )
        {
            // PyObject_New sets up only the head; the floats hold leftover memory until they are
            // written here.
            vec->x = x;
            vec->y = y;
        }
        return reinterpret_cast<PyObject *>( vec );
    }

    PyObject * bareSetLocalPosition( PyObject * _self, PyObject * _arg )
    {
        // The cast below reads x and y straight out of the object's memory, so the exact type must
        // be checked first; a plain number or a tuple would otherwise be read as if it held them.
        if( Py_IS_TYPE( _arg, &s_bareVecType ) == 0 )
        {
            PyErr_SetString( PyExc_TypeError, "a BareVec2 is needed" );
            return nullptr;
        }
        const BareVec2 * vec = reinterpret_cast<const BareVec2 *>( _arg );
        reinterpret_cast<BareTovikNode *>( _self )->node->setLocalPosition( mt::vec2f( vec->x, vec->y ) );
        Py_RETURN_NONE;
    }

    PyMethodDef s_bareTovikMethods[] = {
        { "setLocalPosition", &bareSetLocalPosition, METH_O, nullptr },
        { "setLocalAlpha", &bareSetLocalAlpha, METH_O, nullptr },
        { "isEnable", &bareIsEnable, METH_NOARGS, nullptr },
        { nullptr, nullptr, 0, nullptr }
    };

    PyTypeObject s_bareTovikType = [] {
        PyTypeObject type{};
        Py_SET_REFCNT( &type, 1 );
        type.tp_name = "BareTovikNode";
        type.tp_basicsize = sizeof( BareTovikNode );
        type.tp_flags = Py_TPFLAGS_DEFAULT;
        type.tp_methods = s_bareTovikMethods;
        return type;
    }();

    // The bare object points at this node and the shim's object is made from its address. Being
    // static, it outlives both.
    BenchNode s_node;
    Tovik::Node * s_tovikNode = nullptr;
    // Nodes reach their script objects through it; it stops the interpreter.
    Tovik::ScriptEngine * s_scriptEngine = nullptr;
    // Serves both as the globals of the scripts run in setUp and as the table by which the cases
    // find their objects by name. It owns a reference to each, until main clears it.
    PyObject * s_globals = nullptr;

    // Gives a borrowed reference, which callers must not release, or null without an exception
    // when the name is not there.
    PyObject * global( const char * _name )
    {
        return PyDict_GetItemString( s_globals, _name );
    }

    // Must have returned true before a benchmark runs, since the cases look up in s_globals what
    // is put there here. The steps depend on each other: interpreter, then bound classes and ready
    // types, then the objects made from them.
    bool setUp()
    {
        if( pyshim::initialize() == false )
        {
            return false;
        }
        PyObject * module = pyshim::module_init( "TovikBench" );
        // BenchNode is registered into the current module, and the script below finds it there
        // through sys.modules['TovikBench']. The current module is changed again before the
        // engine's classes are bound.
        pyshim::set_currentmodule( module );
        pyshim::proxy_<BenchNode>( "BenchNode", true )
            .def( "setAlpha", &BenchNode::setAlpha )
            .def( "getAlpha", &BenchNode::getAlpha );
        if( PyType_Ready( &s_bareType ) < 0 )
        {
            return false;
        }

        s_globals = PyDict_New();
        // The import and class statements run below find __import__ and __build_class__ through
        // this entry.
        PyDict_SetItemString( s_globals, "__builtins__", PyEval_GetBuiltins() );
        // The function body is empty, so the engine-to-script cases time the call and its
        // argument, not script work.
        PyObject * done = pyshim::exec( "def onUpdate(dt):\n    pass\n", s_globals, s_globals );
        if( done == nullptr )
        {
            return false;
        }
        Py_DECREF( done );

        PyObject * shimmed = pyshim::class_holder( &s_node );
        BareNode * bare = PyObject_New( BareNode, &s_bareType );
        // PyObject_New does not clear the fields after the head, so the node must be set before a
        // script can reach the object.
        bare->node = &s_node;
        PyDict_SetItemString( s_globals, "shimmed", shimmed );
        // An object of a script class derived from the bound class, holding
        // attributes of its own, as a game's scene or entity does.
        done = pyshim::exec( "import sys\nclass Scripted(sys.modules['TovikBench'].BenchNode):\n    def __init__(self):\n        self.score = 0\n        self.name = 'hero'\n"
                             "scripted = Scripted()\n", s_globals, s_globals );
        if( done == nullptr )
        {
            return false;
        }
        Py_DECREF( done );
        PyDict_SetItemString( s_globals, "bare", reinterpret_cast<PyObject *>( bare ) );
        // The dictionary took references of its own, so dropping these two leaves it the only
        // holder here, and clearing it in main lets the objects go.
        Py_DECREF( shimmed );
        Py_DECREF( bare );

        // The engine module's own classes, and one node reached through them.
        s_scriptEngine = new Tovik::ScriptEngine();
        PyObject * tovik = pyshim::module_init( "Tovik" );
        // From here on bindings go to the engine module, so this has to come before nodeWrap;
        // vec2f is then read back from the same module.
        pyshim::set_currentmodule( tovik );
        Tovik::ScriptWrapper::nodeWrap();
        if( PyType_Ready( &s_bareTovikType ) < 0 )
        {
            return false;
        }
        // Calling a type goes through its tp_vectorcall when that is set, so vec2f(0.5, 1.5) lands
        // in bareVecCall without an argument tuple. Without it the call would fail, as the type
        // has no tp_new.
        s_bareVecType.tp_vectorcall = &bareVecCall;
        if( PyType_Ready( &s_bareVecType ) < 0 )
        {
            return false;
        }
        // The loops of the position cases name their vector type "vec2f".
        PyObject * moduleVec = PyObject_GetAttrString( tovik, "vec2f" );
        if( moduleVec == nullptr )
        {
            return false;
        }
        PyDict_SetItemString( s_globals, "moduleVec", moduleVec );
        Py_DECREF( moduleVec );
        // The static type is not released after this, unlike moduleVec: its first count of one is
        // its own, so it never falls to zero when the dictionary is cleared.
        PyDict_SetItemString( s_globals, "bareVec", reinterpret_cast<PyObject *>( &s_bareVecType ) );
        s_tovikNode = new Tovik::Node();
        s_tovikNode->setType( "Node" );
        // The module's object and the bare one below lead to the same node, so both sides of a
        // ratio call the same engine code on the same data.
        PyObject * moduleNode = s_tovikNode->getEmbedding();
        BareTovikNode * bareTovik = PyObject_New( BareTovikNode, &s_bareTovikType );
        bareTovik->node = s_tovikNode;
        if( moduleNode == nullptr )
        {
            return false;
        }
        PyDict_SetItemString( s_globals, "moduleNode", moduleNode );
        PyDict_SetItemString( s_globals, "bareTovikNode", reinterpret_cast<PyObject *>( bareTovik ) );
        Py_XDECREF( moduleNode );
        Py_DECREF( bareTovik );
        return true;
    }

    void BM_EngineToScript_Pyshim( benchmark::State & _state )
    {
        PyObject * callable = global( "onUpdate" );
        for( auto _ : _state )
        {
            pyshim::call( callable, "(f)", 16.0 );
        }
    }
    // Registration happens before main, but the body runs only from RunSpecifiedBenchmarks, after
    // setUp. The statistic's name, "min", is the one RatioReporter looks for when there are
    // repetitions.
    TOVIK_BENCH( BM_EngineToScript_Pyshim );

    void BM_EngineToScript_CApi( benchmark::State & _state )
    {
        PyObject * callable = global( "onUpdate" );
        for( auto _ : _state )
        {
            // The parentheses in the format make a tuple of one even for a single value, which
            // PyObject_CallObject needs for its arguments.
            PyObject * args = Py_BuildValue( "(f)", 16.0 );
            PyObject * result = PyObject_CallObject( callable, args );
            Py_XDECREF( result );
            Py_DECREF( args );
        }
    }
    TOVIK_BENCH( BM_EngineToScript_CApi );

    // Each pass of a script loop makes this many calls, so the loop's own
    // cost, and its noise, weigh less beside them.
    const int s_callsPerPass = 10;

    // A script loop of n passes of one statement, timed per call; the empty
    // loop's own cost is reported beside it so it can be subtracted. Every
    // case compiles a loop of its own: a loop shared by two cases would keep
    // its inline caches for one object type and make the other case pay for
    // their misses.

    // _vec: the type the loop's statement calls "vec2f", if any.
    PyObject * makeLoop( const char * _statement, PyObject * _vec = nullptr )
    {
        // For the statement "pass" the source is the def line, the for line and ten lines of pass.
        // A call with n = 1000 thus runs 10 * 1000 = 10000 statements.
        std::string source = "def loop(node, n):\n    for _ in range(n):\n";
        for( int i = 0; i < s_callsPerPass; ++i )
        {
            source += std::string( "        " ) + _statement + "\n";
        }
        // Each loop gets globals of its own, so the name vec2f can mean the module's type in one
        // loop and the bare type in another while the statement's text stays the same.
        PyObject * scope = PyDict_New();
        PyDict_SetItemString( scope, "__builtins__", PyEval_GetBuiltins() );
        if( _vec != nullptr )
        {
            PyDict_SetItemString( scope, "vec2f", _vec );
        }
        PyObject * done = pyshim::exec( source.c_str(), scope, scope );
        PyObject * loop = nullptr;
        if( done != nullptr )
        {
            Py_DECREF( done );
            loop = PyDict_GetItemString( scope, "loop" );
            // The lookup gives a borrowed reference, so the loop takes its own before the scope is
            // released. The function in turn keeps the scope alive as its globals. The caller gets
            // a new reference, or null if the source did not run.
            Py_XINCREF( loop );
        }
        Py_DECREF( scope );
        return loop;
    }

    // _node and _vec are names in s_globals, not objects, as the cases are registered before the
    // objects exist. One iteration is one call of the compiled loop, so the call into the loop is
    // spread over 10000 statements.
    void scriptLoop( benchmark::State & _state, const char * _statement, const char * _node, const char * _vec = nullptr )
    {
        const long n = 1000;
        PyObject * loop = makeLoop( _statement, _vec != nullptr ? global( _vec ) : nullptr );
        PyObject * node = global( _node );
        if( loop == nullptr || node == nullptr )
        {
            pyshim::check_error();
            _state.SkipWithError( "the script loop could not be made" );
            // The loop may be the one that is missing, hence the X form; the node is borrowed from
            // s_globals and is not released.
            Py_XDECREF( loop );
            return;
        }
        for( auto _ : _state )
        {
            // The "l" in the format reads a C long, so n has to stay a long.
            PyObject * result = PyObject_CallFunction( loop, "Ol", node, n );
            if( result == nullptr )
            {
                pyshim::check_error();
                _state.SkipWithError( "the script loop failed" );
                // SkipWithError only marks the run as failed; a range-for over the state has to be
                // left by hand.
                break;
            }
            Py_DECREF( result );
        }
        // Counts statements, not passes: 50 iterations give 50 * 1000 * 10 = 500000 items, so the
        // reported rate is per call.
        _state.SetItemsProcessed( _state.iterations() * n * s_callsPerPass );
        Py_DECREF( loop );
    }

    // The cases of a pair differ only in the name of the object, so the same script text meets the
    // shim's method in one and the hand-bound one in the other.
    void BM_ScriptToEngine_Set_Pyshim( benchmark::State & _state ) { scriptLoop( _state, "node.setAlpha(0.5)", "shimmed" ); }
    void BM_ScriptToEngine_Set_CApi( benchmark::State & _state ) { scriptLoop( _state, "node.setAlpha(0.5)", "bare" ); }
    void BM_ScriptToEngine_Get_Pyshim( benchmark::State & _state ) { scriptLoop( _state, "node.getAlpha()", "shimmed" ); }
    void BM_ScriptToEngine_Get_CApi( benchmark::State & _state ) { scriptLoop( _state, "node.getAlpha()", "bare" ); }
    // Has no bare twin of its own; main holds it against BM_ScriptToEngine_Get_CApi.
    void BM_ScriptToEngine_Get_Subclass( benchmark::State & _state ) { scriptLoop( _state, "node.getAlpha()", "scripted" ); }
    // The node is passed but not used. main subtracts this case's time from both sides of the
    // script ratios.
    void BM_ScriptLoop_Empty( benchmark::State & _state ) { scriptLoop( _state, "pass", "bare" ); }
    TOVIK_BENCH( BM_ScriptToEngine_Set_Pyshim );
    TOVIK_BENCH( BM_ScriptToEngine_Set_CApi );
    TOVIK_BENCH( BM_ScriptToEngine_Get_Pyshim );
    TOVIK_BENCH( BM_ScriptToEngine_Get_CApi );
    TOVIK_BENCH( BM_ScriptToEngine_Get_Subclass );
    TOVIK_BENCH( BM_ScriptLoop_Empty );

    void BM_ModuleNode_SetLocalAlpha_Module( benchmark::State & _state ) { scriptLoop( _state, "node.setLocalAlpha(0.5)", "moduleNode" ); }
    void BM_ModuleNode_SetLocalAlpha_CApi( benchmark::State & _state ) { scriptLoop( _state, "node.setLocalAlpha(0.5)", "bareTovikNode" ); }
    void BM_ModuleNode_IsEnable_Module( benchmark::State & _state ) { scriptLoop( _state, "node.isEnable()", "moduleNode" ); }
    void BM_ModuleNode_IsEnable_CApi( benchmark::State & _state ) { scriptLoop( _state, "node.isEnable()", "bareTovikNode" ); }
    TOVIK_BENCH( BM_ModuleNode_SetLocalAlpha_Module );
    TOVIK_BENCH( BM_ModuleNode_SetLocalAlpha_CApi );
    TOVIK_BENCH( BM_ModuleNode_IsEnable_Module );
    TOVIK_BENCH( BM_ModuleNode_IsEnable_CApi );

    // What a game's script does for each of its sprites every frame.
    const char * s_setPosition = "node.setLocalPosition(vec2f(0.5, 1.5))";
    // The last name picks what vec2f stands for in the loop, so each side makes its own kind of
    // vector on every call as well as passing it.
    void BM_ModuleNode_SetLocalPosition_Module( benchmark::State & _state ) { scriptLoop( _state, s_setPosition, "moduleNode", "moduleVec" ); }
    void BM_ModuleNode_SetLocalPosition_CApi( benchmark::State & _state ) { scriptLoop( _state, s_setPosition, "bareTovikNode", "bareVec" ); }
    TOVIK_BENCH( BM_ModuleNode_SetLocalPosition_Module );
    TOVIK_BENCH( BM_ModuleNode_SetLocalPosition_CApi );

    // The ratios themselves, measured side by side: each iteration times one
    // pass of the case's loop, of its baseline's and of the empty loop, by
    // the thread's CPU clock, so a busy machine slows all three alike and
    // the ratio (empty loop subtracted from both) holds still where the
    // times of separate runs do not.
    double timedPass( PyObject * _loop, PyObject * _node, long _n )
    {
        const double start = tovikbench::threadSeconds();
        PyObject * result = PyObject_CallFunction( _loop, "Ol", _node, _n );
        // The clock is read before the result is checked or released, so neither is counted.
        const double seconds = tovikbench::threadSeconds() - start;
        if( result == nullptr )
        {
            pyshim::check_error();
            // A measured time is not below zero, so a negative one can mark failure for
            // sideBySide.
            return -1.0;
        }
        Py_DECREF( result );
        return seconds;
    }

    void sideBySide( benchmark::State & _state, const char * _statement, const char * _node, const char * _bareNode
                     , const char * _vec = nullptr, const char * _bareVec = nullptr )
    {
        const long n = 1000;
        // Index 0 is the case, 1 its baseline and 2 the empty loop, the same in loops, nodes and
        // totals. The baseline's loop is compiled apart even where the text is equal.
        PyObject * loops[3] = { makeLoop( _statement, _vec != nullptr ? global( _vec ) : nullptr )
                              , makeLoop( _statement, _bareVec != nullptr ? global( _bareVec ) : nullptr ), makeLoop( "pass" ) };
        PyObject * nodes[3] = { global( _node ), global( _bareNode ), global( _bareNode ) };
        double totals[3] = { 0.0, 0.0, 0.0 };
        bool failed = false;
        for( auto _ : _state )
        {
            for( int k = 0; k != 3 && failed == false; ++k )
            {
                // A loop or object that is missing counts as a failed pass, so a null is not
                // called. The -1.0 then added to the total does no harm, as the ratio is skipped
                // after a failure.
                const double seconds = loops[k] != nullptr && nodes[k] != nullptr ? timedPass( loops[k], nodes[k], n ) : -1.0;
                failed = seconds < 0.0;
                totals[k] += seconds;
            }
            if( failed == true )
            {
                _state.SkipWithError( "a script loop failed" );
                break;
            }
        }
        if( failed == false )
        {
            // All three totals cover the same number of passes, so they can be subtracted as they
            // are. With 0.5, 0.4 and 0.1 seconds the ratio is 0.4 / 0.3 = 1.33.
            _state.counters["ratio"] = ( totals[0] - totals[2] ) / ( totals[1] - totals[2] );
        }
        for( PyObject * loop : loops )
        {
            Py_XDECREF( loop );
        }
    }

    void BM_Ratio_EngineToScript( benchmark::State & _state )
    {
        PyObject * callable = global( "onUpdate" );
        // A thousand calls lie between two clock readings, so the cost of reading the clock is
        // small beside them. Both sides run the same C++ loop, and no empty loop is subtracted.
        const int calls = 1000;
        double shim = 0.0, bare = 0.0;
        for( auto _ : _state )
        {
            double start = tovikbench::threadSeconds();
            for( int i = 0; i != calls; ++i )
            {
                pyshim::call( callable, "(f)", 16.0 );
            }
            shim += tovikbench::threadSeconds() - start;
            start = tovikbench::threadSeconds();
            for( int i = 0; i != calls; ++i )
            {
                PyObject * args = Py_BuildValue( "(f)", 16.0 );
                PyObject * result = PyObject_CallObject( callable, args );
                Py_XDECREF( result );
                Py_DECREF( args );
            }
            bare += tovikbench::threadSeconds() - start;
        }
        _state.counters["ratio"] = shim / bare;
    }

    void BM_Ratio_Set( benchmark::State & _state ) { sideBySide( _state, "node.setAlpha(0.5)", "shimmed", "bare" ); }
    void BM_Ratio_Get( benchmark::State & _state ) { sideBySide( _state, "node.getAlpha()", "shimmed", "bare" ); }
    void BM_Ratio_GetSubclass( benchmark::State & _state ) { sideBySide( _state, "node.getAlpha()", "scripted", "bare" ); }
    void BM_Ratio_ModuleSet( benchmark::State & _state ) { sideBySide( _state, "node.setLocalAlpha(0.5)", "moduleNode", "bareTovikNode" ); }
    void BM_Ratio_ModuleIsEnable( benchmark::State & _state ) { sideBySide( _state, "node.isEnable()", "moduleNode", "bareTovikNode" ); }
    void BM_Ratio_ModuleSetPosition( benchmark::State & _state ) { sideBySide( _state, s_setPosition, "moduleNode", "bareTovikNode", "moduleVec", "bareVec" ); }

// Only the aggregates of the nine repetitions reach the reporter, which keeps the median: the
// fifth of the nine ratios in order, so one disturbed repetition does not shift it much.
#define TOVIK_RATIO( _name ) BENCHMARK( _name )->Repetitions( 9 )->DisplayAggregatesOnly( true )
    TOVIK_RATIO( BM_Ratio_EngineToScript );
    TOVIK_RATIO( BM_Ratio_Set );
    TOVIK_RATIO( BM_Ratio_Get );
    TOVIK_RATIO( BM_Ratio_GetSubclass );
    TOVIK_RATIO( BM_Ratio_ModuleSet );
    TOVIK_RATIO( BM_Ratio_ModuleIsEnable );
    TOVIK_RATIO( BM_Ratio_ModuleSetPosition );

    // Keeps each run's time per iteration to print the ratios at the end.
    class RatioReporter
        : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns( const std::vector<Run> & _runs ) override
        {
            // The usual table is printed first; the rest only collects numbers for the lines main
            // prints after the run.
            ConsoleReporter::ReportRuns( _runs );
            for( const Run & run : _runs )
            {
                if( run.error_occurred == true )
                {
                    // A failed case leaves no entry, and the print functions then leave its line
                    // out.
                    continue;
                }
                // With repetitions the fastest stands for the case.
                if( run.run_type == Run::RT_Iteration && run.repetitions <= 1 )
                {
                    // The key is the bare function name, without suffixes such as the repetition
                    // count, so main can look a case up by the name it was registered with.
                    times[run.run_name.function_name] = run.GetAdjustedRealTime();
                }
                else if( run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" )
                {
                    times[run.run_name.function_name] = run.GetAdjustedRealTime();
                }
                // The side-by-side ratios: the median of the repetitions.
                auto ratio = run.counters.find( "ratio" );
                // Other cases have no such counter, and the mean and deviation rows of the ratio
                // cases are passed over.
                if( ratio != run.counters.end() && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" )
                {
                    ratios[run.run_name.function_name] = ratio->second.value;
                }
            }
        }

        std::map<std::string, double> times;
        std::map<std::string, double> ratios;
    };

    // _base is the empty loop's time, or 0.0 where no script loop is involved. A goal is met when
    // the ratio equals it.
    void printRatio( const RatioReporter & _reporter, const char * _what, const std::string & _shim, const std::string & _bare, double _base,
                     const char * _peer = "bare C API", double _goal = 1.5, const char * _side = "pyshim" )
    {
        auto shim = _reporter.times.find( _shim );
        auto bare = _reporter.times.find( _bare );
        // Either case can be absent, for instance when a filter on the command line left it out;
        // no line is printed then.
        if( shim == _reporter.times.end() || bare == _reporter.times.end() )
        {
            return;
        }
        // With 300 for the shim, 220 for the bare side and 20 for the empty loop this gives 280 /
        // 200 = 1.40, within a goal of 1.5.
        double ratio = ( shim->second - _base ) / ( bare->second - _base );
        std::printf( "%-38s %s / %s = %.2f (goal <= %.2f)%s\n", _what, _side, _peer, ratio, _goal, ratio <= _goal ? "" : "  MISSED" );
    }

    // Nothing is subtracted here, as sideBySide has already taken the empty loop off both sides.
    void printSideBySide( const RatioReporter & _reporter, const char * _what, const std::string & _case, double _goal )
    {
        auto ratio = _reporter.ratios.find( _case );
        if( ratio == _reporter.ratios.end() )
        {
            return;
        }
        std::printf( "%-38s side by side = %.2f (goal <= %.2f)%s\n", _what, ratio->second, _goal, ratio->second <= _goal ? "" : "  MISSED" );
    }
}

int main( int _argc, char ** _argv )
{
    // Comes first so that the library reads its own options, such as filter and repetitions,
    // before the run.
    benchmark::Initialize( &_argc, _argv );
    if( setUp() == false )
    {
        std::printf( "the interpreter did not start\n" );
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks( &reporter );

    auto empty = reporter.times.find( "BM_ScriptLoop_Empty" );
    // Without a result for the empty loop nothing is subtracted, and the script ratios then
    // include the loop's cost on both sides, which draws them toward 1.
    double loop = empty != reporter.times.end() ? empty->second : 0.0;
    printRatio( reporter, "engine -> script call onUpdate(dt)", "BM_EngineToScript_Pyshim", "BM_EngineToScript_CApi", 0.0 );
    printRatio( reporter, "script -> engine node.setAlpha(0.5)", "BM_ScriptToEngine_Set_Pyshim", "BM_ScriptToEngine_Set_CApi", loop );
    printRatio( reporter, "script -> engine node.getAlpha()", "BM_ScriptToEngine_Get_Pyshim", "BM_ScriptToEngine_Get_CApi", loop );
    printRatio( reporter, "script -> engine self.getAlpha()", "BM_ScriptToEngine_Get_Subclass", "BM_ScriptToEngine_Get_CApi", loop,
                "bare C API", 1.5, "pyshim, script subclass" );
    printRatio( reporter, "script -> Tovik node.setLocalAlpha(0.5)", "BM_ModuleNode_SetLocalAlpha_Module", "BM_ModuleNode_SetLocalAlpha_CApi", loop, "bare C API", 2.0, "Tovik" );
    printRatio( reporter, "script -> Tovik node.isEnable()", "BM_ModuleNode_IsEnable_Module", "BM_ModuleNode_IsEnable_CApi", loop, "bare C API", 2.0, "Tovik" );
    printRatio( reporter, "script -> Tovik setLocalPosition(vec2f)", "BM_ModuleNode_SetLocalPosition_Module", "BM_ModuleNode_SetLocalPosition_CApi", loop, "bare C API", 2.0, "Tovik" );
    std::printf( "(script loops: the empty loop's time is subtracted from both sides)\n" );
    printSideBySide( reporter, "engine -> script call onUpdate(dt)", "BM_Ratio_EngineToScript", 1.5 );
    printSideBySide( reporter, "script -> engine node.setAlpha(0.5)", "BM_Ratio_Set", 1.5 );
    printSideBySide( reporter, "script -> engine node.getAlpha()", "BM_Ratio_Get", 1.5 );
    printSideBySide( reporter, "script -> engine self.getAlpha()", "BM_Ratio_GetSubclass", 1.5 );
    printSideBySide( reporter, "script -> Tovik node.setLocalAlpha(0.5)", "BM_Ratio_ModuleSet", 2.0 );
    printSideBySide( reporter, "script -> Tovik node.isEnable()", "BM_Ratio_ModuleIsEnable", 2.0 );
    printSideBySide( reporter, "script -> Tovik setLocalPosition(vec2f)", "BM_Ratio_ModuleSetPosition", 2.0 );
    std::printf( "(side by side: each iteration times both loops and the empty one in turn; medians of nine)\n" );

    // The script objects go first, while the interpreter still runs, then the node, and last the
    // engine, which the node needs to reach its script object and which ends the interpreter.
    Py_CLEAR( s_globals );
    delete s_tovikNode;
    delete s_scriptEngine;
    benchmark::Shutdown();
    return 0;
}
