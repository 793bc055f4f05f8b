#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TovikTest
{
    // A MilkShape 3D model file written field by field in the layout the
    // engine's reader reads: the identifier and version, vertices,
    // triangles, groups, materials, the key-frame block, joints, then the
    // optional sections (comments, vertex extra, joint extra, model extra),
    // each written only when asked for and with the sub-version given, so
    // that fixtures can hold any sub-version, and bytes() can be cut short
    // or spoiled to make corrupt files.
    struct MS3DFile
    {
        struct Vertex
        {
            float position[3] = { 0.f, 0.f, 0.f };
            uint8_t flags = 0;
            int8_t boneId = -1;
            uint8_t referenceCount = 0;
        };

        struct Triangle
        {
            uint16_t flags = 0;
            uint16_t vertices[3] = { 0, 0, 0 };
            float normals[3][3] = { { 0.f, 0.f, 1.f }, { 0.f, 0.f, 1.f }, { 0.f, 0.f, 1.f } };
            float s[3] = { 0.f, 0.f, 0.f };
            float t[3] = { 0.f, 0.f, 0.f };
            uint8_t smoothingGroup = 1;
            uint8_t groupIndex = 0;
        };

        struct Group
        {
            uint8_t flags = 0;
            std::string name = "group";
            std::vector<uint16_t> triangles;
            int8_t material = -1;
        };

        struct Material
        {
            std::string name = "material";
            float ambient[4] = { 0.2f, 0.2f, 0.2f, 1.f };
            float diffuse[4] = { 0.8f, 0.8f, 0.8f, 1.f };
            float specular[4] = { 0.f, 0.f, 0.f, 1.f };
            float emissive[4] = { 0.f, 0.f, 0.f, 1.f };
            float shininess = 0.f;
            float transparency = 1.f;
            uint8_t mode = 0;
            std::string texture;
            std::string alphaMap;
        };

        struct Key
        {
            float time = 0.f;
            float value[3] = { 0.f, 0.f, 0.f };
        };

        struct Joint
        {
            uint8_t flags = 0;
            std::string name = "joint";
            std::string parent;
            float rotation[3] = { 0.f, 0.f, 0.f };
            float position[3] = { 0.f, 0.f, 0.f };
            std::vector<Key> rotationKeys;
            std::vector<Key> positionKeys;
        };

        // One comment of the comments section.
        struct Comment
        {
            int32_t index = 0;
            std::string text;
        };

        // The optional sections, in file order; a negative sub-version
        // leaves the section out, and so every section after it.
        struct Comments
        {
            int32_t subVersion = -1;
            std::vector<Comment> groups;
            std::vector<Comment> materials;
            std::vector<Comment> joints;
            bool hasModelComment = false;
            std::string model;
        };

        struct VertexExtra
        {
            int32_t subVersion = -1;
            // One entry a vertex.
            struct Entry
            {
                int8_t boneIds[3] = { -1, -1, -1 };
                uint8_t weights[3] = { 100, 0, 0 };
                uint32_t extra = 0;
            };
            std::vector<Entry> entries;
        };

        struct JointExtra
        {
            int32_t subVersion = -1;
        };

        struct ModelExtra
        {
            int32_t subVersion = -1;
            float jointSize = 0.f;
            int32_t transparencyMode = 0;
            float alphaRef = 0.f;
        };

        std::string identifier = "MS3D000000";
        int32_t version = 4;
        std::vector<Vertex> vertices;
        std::vector<Triangle> triangles;
        std::vector<Group> groups;
        std::vector<Material> materials;
        float animationFps = 24.f;
        float currentTime = 0.f;
        int32_t totalFrames = 0;
        std::vector<Joint> joints;

        Comments comments;
        VertexExtra vertexExtra;
        JointExtra jointExtra;
        ModelExtra modelExtra;

        // The file's bytes, little-endian.
        std::string bytes() const;

        // A unit cube of 8 vertices and 12 triangles (two a face, wound
        // clockwise seen from outside in a left-handed frame), in one group.
        // With face corners, each corner carries its face's normal and the
        // face's own uv square; without, every corner at one position carries
        // the same normal and uv.
        static MS3DFile cube( bool _faceCorners );
    };
}
