#pragma once

#include <cstdint>
#include <vector>

namespace Tovik
{
    // What the MilkShape 3D reader keeps of a model file. Names, comments,
    // texture and alpha-map names and joint colours are skipped in the file
    // and kept nowhere.

    struct ms3d_vertex_t
    {
        uint8_t flags = 0;
        float position[3] = { 0.f, 0.f, 0.f };
        int8_t boneId = 0;
        uint8_t referenceCount = 0;
        // Zero unless the vertex-extra section sets them.
        int8_t boneIds[3] = { 0, 0, 0 };
        uint8_t weights[3] = { 0, 0, 0 };
        uint32_t extra = 0;
    };

    struct ms3d_triangle_t
    {
        uint16_t flags = 0;
        uint16_t vertexIndices[3] = { 0, 0, 0 };
        // One normal a corner.
        float vertexNormals[3][3] = {};
        float s[3] = { 0.f, 0.f, 0.f };
        float t[3] = { 0.f, 0.f, 0.f };
        uint8_t smoothingGroup = 0;
        uint8_t groupIndex = 0;
    };

    struct ms3d_group_t
    {
        uint8_t flags = 0;
        std::vector<uint16_t> triangleIndices;
        int8_t materialIndex = -1;
    };

    struct ms3d_material_t
    {
        // Red, green, blue, alpha; each alpha is the transparency once read.
        float ambient[4] = {};
        float diffuse[4] = {};
        float specular[4] = {};
        float emissive[4] = {};
        float shininess = 0.f;
        float transparency = 0.f;
        uint8_t mode = 0;
    };

    struct ms3d_keyframe_t
    {
        // In frames once loaded: the file's seconds times the frame rate.
        float time = 0.f;
        // A rotation or a position.
        float key[3] = { 0.f, 0.f, 0.f };
    };

    struct ms3d_joint_t
    {
        uint8_t flags = 0;
        float rotation[3] = { 0.f, 0.f, 0.f };
        float position[3] = { 0.f, 0.f, 0.f };
        std::vector<ms3d_keyframe_t> rotationKeys;
        std::vector<ms3d_keyframe_t> positionKeys;
    };

    // One model as the file holds it.
    struct MS3DModel
    {
        std::vector<ms3d_vertex_t> vertices;
        std::vector<ms3d_triangle_t> triangles;
        std::vector<ms3d_group_t> groups;
        std::vector<ms3d_material_t> materials;
        // At least 1.
        float animationFps = 1.f;
        float currentTime = 0.f;
        int32_t totalFrames = 0;
        std::vector<ms3d_joint_t> joints;
        // From the model-extra section; these values without one.
        float jointSize = 0.f;
        int32_t transparencyMode = 0;
        float alphaRef = 0.f;

        void clear()
        {
            *this = MS3DModel();
        }
    };
}
