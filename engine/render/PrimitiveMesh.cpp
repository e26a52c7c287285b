/*
 * Generates the built-in primitive meshes and shares them through a cache. Build picks one Add
 * function, which fills a MeshBuilder with vertices and triangles, and Finish hands the arrays to
 * a new Mesh. Get builds each type and detail level on first request and returns the same mesh
 * from then on. LowDetailFor recognises a cached full mesh by its address and returns its coarser
 * counterpart.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/math/Mathf.h"

#include <array>
#include <vector>

namespace fc {
namespace {

// Collects vertices and triangles; every triangle is wound so that its face
// normal points along the given outward direction, which keeps the winding
// right without reasoning about each loop by hand.
class MeshBuilder {
public:
    int Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<int>(positions.size()) - 1;
    }

    // The cross product gives the face normal for the order a, b, c; if it points against outward,
    // swapping b and c reverses it. Callers may therefore pass corners in either direction.
    void Triangle(int a, int b, int c, const Vector3& outward) {
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (face.sqrMagnitude() == 0.0f) return;  // degenerate (a pole): nothing to draw
        if (Vector3::Dot(face, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // Uses the vertices' own normals as the outward direction.
    void SmoothTriangle(int a, int b, int c) { Triangle(a, b, c, normals[a] + normals[b] + normals[c]); }

    // The corners must follow the outline of the quad, because it is split along the a-c diagonal.
    void QuadFace(int a, int b, int c, int d, const Vector3& outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>(name);
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(uvs);
        mesh->SetTriangles(indices);
        mesh->RecalculateBounds();
        return mesh;
    }

    int segments = 20;  // around the axis
    int rings = 14;     // pole to pole (even: the capsule splits them)
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
};


void AddBox(MeshBuilder& m) {
    const std::array<Vector3, 6> normals = {Vector3::right, Vector3::left, Vector3::up,
                                            Vector3::down,  Vector3::forward, Vector3::back};
    // Each face gets its own four vertices, 24 in all, so normals stay flat and edges stay sharp.
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        const Vector3 u = Mathf::Abs(n.y) > 0.5f ? Vector3::right : Vector3::up;
        // u must not be parallel to n, or this product is zero and the face collapses. For n = (0,
        // 1, 0), u is (1, 0, 0) and v comes out as (0, 0, -1).
        const Vector3 v = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const int a = m.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const int b = m.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const int d = m.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const int e = m.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        m.QuadFace(a, b, d, e, n);
    }
}

// A ring of vertices at height y with radius r and outward normals tilted by
// normalY (0 for a cylinder wall).
int AddRing(MeshBuilder& m, float y, float r, const Vector3& centre, float v, float normalY) {
    const int first = static_cast<int>(m.positions.size());
    // Runs to segments inclusive: the last vertex repeats the first position but has u = 1 instead
    // of 0, so the texture does not run backwards across the last strip.
    for (int i = 0; i <= m.segments; ++i) {
        const float a = 2.0f * Mathf::PI * i / m.segments;
        const Vector3 dir(Mathf::Cos(a), 0.0f, Mathf::Sin(a));
        const Vector3 n = (dir + Vector3(0.0f, normalY, 0.0f)).normalized();
        m.Vertex(centre + dir * r + Vector3(0.0f, y, 0.0f), n, {float(i) / m.segments, v});
    }
    return first;
}

// Both arguments are the first index of a ring of segments + 1 consecutive vertices, so i + 1
// stays inside the ring.
void JoinRings(MeshBuilder& m, int lower, int upper) {
    for (int i = 0; i < m.segments; ++i) {
        m.SmoothTriangle(lower + i, upper + i, upper + i + 1);
        m.SmoothTriangle(lower + i, upper + i + 1, lower + i + 1);
    }
}

// The rim is not shared with the wall, since its normals point straight up or down. The UVs map
// the disc to the largest circle in the texture: angle 0 lands on (1, 0.5).
void AddCap(MeshBuilder& m, float y, float r, bool up) {
    const Vector3 n = up ? Vector3::up : Vector3::down;
    const int centre = m.Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    const int first = static_cast<int>(m.positions.size());
    for (int i = 0; i <= m.segments; ++i) {
        const float a = 2.0f * Mathf::PI * i / m.segments;
        const float c = Mathf::Cos(a), s = Mathf::Sin(a);
        m.Vertex({c * r, y, s * r}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < m.segments; ++i) m.Triangle(centre, first + i, first + i + 1, n);
}

// Rings of a sphere of radius r around centre, for latitudes from lat0 to lat1
// (radians, -pi/2 south pole .. pi/2 north pole).
void AddSphereBand(MeshBuilder& m, const Vector3& centre, float r, float lat0, float lat1, int rings, float v0,
                   float v1) {
    int previous = -1;
    for (int j = 0; j <= rings; ++j) {
        const float t = float(j) / rings;
        const float lat = lat0 + (lat1 - lat0) * t;
        // cos(pi/2) is not exactly 0 in floats; a pole must be one exact point
        // so its sliver triangles are dropped as degenerate.
        const float cosLat = Mathf::Abs(Mathf::Abs(lat) - Mathf::PI / 2) < 1e-6f ? 0.0f : Mathf::Cos(lat);
        const float ringRadius = r * cosLat;
        const float y = r * Mathf::Sin(lat);
        // A pole ring still has segments + 1 vertices, all at one point, so that JoinRings can
        // index it like the others. Of each pair of triangles there, the one with two pole corners
        // is dropped: the full sphere keeps 14 x 20 x 2 - 40 = 520 triangles.
        const int first = static_cast<int>(m.positions.size());
        for (int i = 0; i <= m.segments; ++i) {
            const float a = 2.0f * Mathf::PI * i / m.segments;
            const Vector3 n(cosLat * Mathf::Cos(a), Mathf::Sin(lat), cosLat * Mathf::Sin(a));
            m.Vertex(centre + Vector3(Mathf::Cos(a) * ringRadius, y, Mathf::Sin(a) * ringRadius), n,
                     {float(i) / m.segments, v0 + (v1 - v0) * t});
        }
        // The first ring has nothing below it to join.
        if (previous >= 0) JoinRings(m, previous, first);
        previous = first;
    }
}

void AddSphere(MeshBuilder& m) { AddSphereBand(m, Vector3::zero, 0.5f, -Mathf::PI / 2, Mathf::PI / 2, m.rings, 0, 1); }

// Radius 0.5 and height 2, from y = -1 to y = 1.
void AddCylinder(MeshBuilder& m) {
    const int lower = AddRing(m, -1.0f, 0.5f, Vector3::zero, 0.0f, 0.0f);
    const int upper = AddRing(m, 1.0f, 0.5f, Vector3::zero, 1.0f, 0.0f);
    JoinRings(m, lower, upper);
    AddCap(m, 1.0f, 0.5f, true);
    AddCap(m, -1.0f, 0.5f, false);
}

void AddCapsule(MeshBuilder& m) {
    AddSphereBand(m, {0.0f, -0.5f, 0.0f}, 0.5f, -Mathf::PI / 2, 0.0f, m.rings / 2, 0.0f, 0.25f);
    const int lower = AddRing(m, -0.5f, 0.5f, Vector3::zero, 0.25f, 0.0f);
    const int upper = AddRing(m, 0.5f, 0.5f, Vector3::zero, 0.75f, 0.0f);
    JoinRings(m, lower, upper);
    AddSphereBand(m, {0.0f, 0.5f, 0.0f}, 0.5f, 0.0f, Mathf::PI / 2, m.rings / 2, 0.75f, 1.0f);
}

void AddCone(MeshBuilder& m) {
    // Side normals lean up by the slope: radius 0.5 over height 1.
    const float normalY = 0.5f;
    // The side runs by (-0.5, 1) in radius and height, and (1, 0.5) is perpendicular to it, hence
    // normalY = 0.5.
    const int base = AddRing(m, -0.5f, 0.5f, Vector3::zero, 0.0f, normalY);
    for (int i = 0; i < m.segments; ++i) {
        // One apex vertex per segment so each face keeps its own normal there.
        const float a = 2.0f * Mathf::PI * (i + 0.5f) / m.segments;
        const Vector3 n = Vector3(Mathf::Cos(a), normalY, Mathf::Sin(a)).normalized();
        // The apex takes the angle midway between its two base vertices: with 20 segments, the
        // first one points at 9 degrees.
        const int apex = m.Vertex({0.0f, 0.5f, 0.0f}, n, {(i + 0.5f) / m.segments, 1.0f});
        m.Triangle(base + i, apex, base + i + 1, n);
    }
    AddCap(m, -0.5f, 0.5f, false);
}

// A 10 x 10 unit grid centred on the origin, with 11 x 11 = 121 vertices.
void AddPlane(MeshBuilder& m) {
    constexpr int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.Vertex({-5.0f + x, 0.0f, -5.0f + z}, Vector3::up, {float(x) / cells, float(z) / cells});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Rows are 11 vertices apart. For x = 2, z = 1, a is 13 and the cell's outline is 13,
            // 14, 25, 24.
            const int a = z * (cells + 1) + x;
            m.QuadFace(a, a + 1, a + cells + 2, a + cells + 1, Vector3::up);
        }
}

// One face only, with its normal along Vector3::back; there are no triangles for the other side.
void AddQuad(MeshBuilder& m) {
    const Vector3 n = Vector3::back;
    const int a = m.Vertex({-0.5f, -0.5f, 0.0f}, n, {0, 0});
    const int b = m.Vertex({0.5f, -0.5f, 0.0f}, n, {1, 0});
    const int c = m.Vertex({0.5f, 0.5f, 0.0f}, n, {1, 1});
    const int d = m.Vertex({-0.5f, 0.5f, 0.0f}, n, {0, 1});
    m.QuadFace(a, b, c, d, n);
}

}  // namespace

const char* PrimitiveMesh::Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
        case PrimitiveType::Cone: return "Cone";
    }
    return "Primitive";
}

std::unique_ptr<Mesh> PrimitiveMesh::Build(PrimitiveType type, Detail detail) {
    MeshBuilder m;
    // Must be set before any Add function runs, since they read these counts while placing
    // vertices and joining rings.
    if (detail == Detail::Low) {
        m.segments = 8;
        m.rings = 6;
    }
    switch (type) {
        case PrimitiveType::Box: AddBox(m); break;
        case PrimitiveType::Sphere: AddSphere(m); break;
        case PrimitiveType::Cylinder: AddCylinder(m); break;
        case PrimitiveType::Capsule: AddCapsule(m); break;
        case PrimitiveType::Plane: AddPlane(m); break;
        case PrimitiveType::Quad: AddQuad(m); break;
        case PrimitiveType::Cone: AddCone(m); break;
    }
    auto mesh = m.Finish(Name(type));
    if (detail == Detail::Low) mesh->name += " (Low)";
    return mesh;
}

namespace {
// PrimitiveType values index the cache directly, so a new type needs this count raised as well as
// a case in Name and Build.
constexpr int kTypes = 7;
std::array<std::shared_ptr<Mesh>, kTypes>& Cache(PrimitiveMesh::Detail detail) {
    static std::array<std::shared_ptr<Mesh>, kTypes> full, low;
    return detail == PrimitiveMesh::Detail::Low ? low : full;
}
}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Get(PrimitiveType type, Detail detail) {
    // Taken by reference so that the mesh built below is stored in the cache. All callers share
    // that one mesh, and a change made through one pointer shows everywhere.
    auto& slot = Cache(detail)[static_cast<int>(type)];
    if (!slot) slot = Build(type, detail);
    return slot;
}

// Only meshes handed out by Get at full detail match; one made by Build, or one already low, gives
// null. The first match may build the low mesh on the spot. The raw pointer stays valid because
// the cache keeps its own reference.
const Mesh* PrimitiveMesh::LowDetailFor(const Mesh* mesh) {
    if (!mesh) return nullptr;
    auto& full = Cache(Detail::Full);
    for (int i = 0; i < kTypes; ++i) {
        // Boxes, planes and quads have no fewer-triangle version worth drawing.
        const auto type = static_cast<PrimitiveType>(i);
        // A slot not built yet holds null, which cannot equal mesh after the check above.
        if (full[i].get() != mesh || type == PrimitiveType::Box || type == PrimitiveType::Plane ||
            type == PrimitiveType::Quad)
            continue;
        return Get(type, Detail::Low).get();
    }
    return nullptr;
}

}  // namespace fc
