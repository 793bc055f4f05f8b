#pragma once

#include <string>

namespace Tovik
{
    // An object's name (for a node, among its siblings) and the registered
    // type name it was created under (the factory key: "Sprite",
    // "HotSpot"...). Both start empty.
    class Identity
    {
    public:
        Identity();
        ~Identity();

    public:
        const std::string & getName() const;
        const std::string & getType() const;

        void setName( const std::string & _name );
        void setType( const std::string & _type );

    private:
        std::string m_name;
        std::string m_type;
    };
}
