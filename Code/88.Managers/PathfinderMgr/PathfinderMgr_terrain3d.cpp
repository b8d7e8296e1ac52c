/*
 * Turns the vertices of a glTF model into sorted columns (x, then z, then heights, in model space)
 * and uses them to hold objects on the model's surface. setWalkArea_Model loads the samples into
 * `positions`, records the name and binds the object. update_transform then takes an object's
 * centre into model space, looks at up to four columns around it, sets its height from them and
 * pulls it in when it stands too far from the nearest one. The samples must be loaded before an
 * object can be placed.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Media/ModelImport.h"

namespace tdl {

namespace {

// Objects further than this from the nearest terrain column (world units) are pulled
// towards it.
constexpr float kPullDistance = 500.f;
constexpr float kPercent = 100.f;
constexpr const wchar_t* kRequester = L"tdl::CPathfinderMgr";

// A node carries either a ready matrix or separate parts. The product reads from the right: a
// point is scaled, then rotated, then moved.
glm::mat4 LocalMatrix(const platform::CpuModel::Node& node) {
    if (node.matrix) return *node.matrix;
    return glm::translate(glm::mat4(1.f), node.translation) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1.f), node.scaling);
}

// The node's matrix in the scene: its parents' first. A broken chain (a cycle the import
// let through) stops at the scene's node count.
glm::mat4 WorldMatrix(const platform::CpuModel& model, std::uint32_t node) {
    // The scene must exist and `node` must be in range: the caller checks both, nothing here does.
    const platform::CpuModel::Scene& scene = *model.scene;
    glm::mat4 world = LocalMatrix(model.nodes[node]);
    std::optional<std::int32_t> parent = node < scene.parents.size() ? scene.parents[node] : std::nullopt;
    // A missing or negative parent marks a root and ends the climb.
    for (std::size_t steps = 0; parent && *parent >= 0 && steps < model.nodes.size(); ++steps) {
        const auto index = static_cast<std::uint32_t>(*parent);
        if (index >= model.nodes.size()) break;
        // The parent goes on the left, so a point passes through the child's transform first and
        // the root's last.
        world = LocalMatrix(model.nodes[index]) * world;
        parent = index < scene.parents.size() ? scene.parents[index] : std::nullopt;
    }
    return world;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first key not below `value`, else the last one; and the one before it when there is one.
template <class Map, class Visit>
bool VisitNeighbours(const Map& map, float value, Visit visit) {
    // The map must not be empty, as the step back from its end needs an entry. With keys 0, 10 and
    // 20, the value 12 visits 20 and then 10, 25 also visits 20 and then 10, and -5 visits 0
    // alone. A visitor that returns false ends the search.
    auto found = map.lower_bound(value);
    if (found == map.end()) --found;
    if (!visit(*found)) return false;
    if (found != map.begin() && !visit(*std::prev(found))) return false;
    return true;
}

}  // namespace

std::optional<CPathfinderMgr::Positions> CPathfinderMgr::LoadTerrainPositions(const NFilepath& file) {
    // Without a stream manager the stream stays null and takes the same failure path as a file
    // that cannot be read.
    std::shared_ptr<NStream> stream =
        CStreamLoadMgr::Exists()
            ? CStreamLoadMgr::GetInstance().get_stream(file, StreamLifetime::temporary, StreamDirectory::data)
            : nullptr;
    if (!stream) {
        LogOrPrint(fmt::format(L"[NTerrain::Create] loadFromStream FAILED. filepath:{}", file.GetText()), LOG_ERROR);
        return std::nullopt;
    }
    const std::optional<platform::CpuModel> model = platform::ImportModel(std::string_view(stream->content()));
    if (!model) return std::nullopt;
    Positions positions;
    // A model without a scene gives an empty map, not none: it was read, but places nothing.
    // setWalkArea_Model reports the two cases differently.
    if (!model->scene) return positions;
    for (const auto& instance : model->scene->meshInstances) {
        // An instance with a bad index is skipped alone, so the other meshes still count.
        if (instance.node >= model->nodes.size() || instance.mesh >= model->meshes.size()) continue;
        const platform::CpuModel::Mesh& mesh = model->meshes[instance.mesh];
        if (!mesh.loaded) continue;
        // Taken per instance: a mesh placed by two nodes adds its points twice, once under each
        // node's transform.
        const glm::mat4 world = WorldMatrix(*model, instance.node);
        for (const glm::vec3& local : mesh.positions) {
            const glm::vec4 placed = world * glm::vec4(local, 1.f);
            // A w of 0 makes this infinite or NaN, and the check below drops the point.
            const glm::vec3 point = glm::vec3(placed) / placed.w;
            // A NaN key would break the ordering of the maps.
            if (Finite(point)) positions[point.x][point.z].insert(point.y);
        }
    }
    return positions;
}

// The lookup and the loading come before any member changes, so a failure in either leaves the
// former name and samples in place.
bool CPathfinderMgr::setWalkArea_Model(const tstring& name) {
    const ObjSearchResult search = searchObjWithName(name, {NType::model}, true);
    if (!search.is_valid_search || !search.foundEntity) {
        LogOrPrint(fmt::format(L"could not find obj: {} that can be a walkable area (model)", name), LOG_ERROR);
        return false;
    }
    // Calling an empty std::function would throw, so it is tested first. A missing source and a
    // missing file both end in the failed load below.
    const std::optional<NFilepath> file = _model_file ? _model_file(*search.foundEntity) : std::nullopt;
    std::optional<Positions> loaded = file ? LoadTerrainPositions(*file) : std::nullopt;
    if (!loaded) {
        LogOrPrint(L"could not fetch vertex data", LOG_ERROR);
        return false;
    }
    // An empty terrain is refused before it replaces the samples: the walk area stays whole.
    if (loaded->empty()) {
        LogOrPrint(L"no vertex data", LOG_ERROR);
        return false;
    }
    positions = std::move(*loaded);
    for (const auto& [x, byZ] : positions) {
        for (const auto& [z, heights] : byZ) {
            for (const float y : heights) LogOrPrint(fmt::format(L"x:{}, z:{}, y:{}", x, z, y), LOG_INFO);
        }
    }
    RecordName(name);
    // Looks the object up now instead of in the next frame's Update, so that the return value can
    // tell whether it was found.
    const ReferenceObject::UpdateResult update_result = _walk_area.Update(name);
    return TDL_CHECK(update_result != ReferenceObject::UpdateResult::object_with_name_not_found);
}

void CPathfinderMgr::update_transform(NObj& obj) {
    // HasWalkAreaObj updates first, so the type is tested on the current line's walk area. A tile
    // layer leaves the object untouched.
    if (!HasWalkAreaObj() || !_walk_area.Get() || _walk_area.Get()->getNType() != NType::model) return;
    NState_Abstract& state = obj.GetAbstractState();
    NState_Abstract& areaState = _walk_area.Get()->GetAbstractState();
    if (!state.HasComponent<CTransform>() || !areaState.HasComponent<CTransform>()) return;
    CTransform& transform = state.GetComponent<CTransform>();
    CoreMath::Vector3<float> c = transform.GetCenterWorldXYZ();
    // Measures from the point that should touch the surface. With a centre at y 30, an offset of
    // 10 and a surface at 25, c.y is 20 and dy is 5, which at a scale of 100 raises the object to
    // 10 above the surface.
    if (state.HasComponent<CTerrain>()) c.y -= state.GetComponent<CTerrain>().height_offset;
    const glm::mat4 W = ToGlm(areaState.GetComponent<CTransform>().GetTransformWorld());
    // The samples are in model space, so the point goes there through the inverse of the walk
    // area's matrix.
    const glm::vec4 lw = glm::inverse(W) * glm::vec4(c.x, c.y, c.z, 1.f);
    const glm::vec3 l = glm::vec3(lw) / lw.w;
    if (!TDL_CHECK(!positions.empty())) return;

    std::vector<CoreMath::Vector3<float>> closest_xz_positions;
    float h = std::numeric_limits<float>::max();
    // Up to two x columns with up to two z entries each, so at most four samples. The z entries
    // may differ between the two x columns.
    const bool sampled = VisitNeighbours(positions, l.x, [&](const auto& iter_x_entry) {
        const auto* iter_x = &iter_x_entry;
        if (!TDL_CHECK_AS(!iter_x->second.empty(), "!iter_x->second.empty()")) return false;
        return VisitNeighbours(iter_x->second, l.z, [&](const auto& iter_z_entry) {
            const auto* iter_z = &iter_z_entry;
            closest_xz_positions.push_back({iter_x->first, 0.f, iter_z->first});
            if (!TDL_CHECK_AS(!iter_z->second.empty(), "!iter_z->second.empty()")) return false;
            // Takes the lowest height not below the object, else the topmost: of 0, 5 and 12, an
            // l.y of 4 picks 5 and an l.y of 20 picks 12.
            auto y = iter_z->second.lower_bound(l.y);
            if (y == iter_z->second.end()) --y;
            // The lowest pick of the visited columns wins: 5, 7, 6 and 9 give 5. Heights are not
            // interpolated.
            h = std::min(h, *y);
            return true;
        });
    });
    if (!sampled || !TDL_CHECK(!closest_xz_positions.empty())) return;

    // Only the height comes from the samples. x and z stay the object's own, so this step does not
    // snap it to a column.
    const glm::vec4 p = W * glm::vec4(l.x, h, l.z, 1.f);
    const float dy = p.y / p.w - c.y;
    const CoreMath::Vector3<float> s = transform.GetScale();
    const CoreMath::Vector3<float> xyr = transform.GetXYR();
    transform.SetXY({xyr.x, xyr.y + s.y / kPercent * dy});

    // Starting at the first column keeps the pointer valid even if no distance compares as
    // smaller.
    const CoreMath::Vector3<float>* nearest = &closest_xz_positions.front();
    float best = std::numeric_limits<float>::max();
    for (const auto& candidate : closest_xz_positions) {
        const float distance = std::hypot(candidate.x - l.x, candidate.z - l.z);
        if (distance < best) {
            best = distance;
            nearest = &candidate;
        }
    }
    // A difference, so no translation (w 0): a model away from the origin drags nothing.
    const glm::vec3 q = glm::vec3(W * glm::vec4(nearest->x - l.x, 0.f, nearest->z - l.z, 0.f));
    if (glm::length(q) > kPullDistance) {
        const double t = CTimeMgr::Exists() ? CTimeMgr::GetInstance().GetDeltaRenderMs() : 0.0;
        // No rendered frame yet: no time to spread the pull over.
        if (t <= 0.0) return;
        const auto ms = static_cast<float>(t);
        // Read again because SetXY above has changed y, which must be kept here.
        const CoreMath::Vector3<float> now = transform.GetXYR();
        transform.SetXYR(
            {now.x + (s.x / kPercent * q.x) / ms, now.y, now.z + (CTransform::z_to_r() * s.z / kPercent * q.z) / ms});
    } else if (state.HasComponent<CTweenCtrl>()) {
        // Close enough to the terrain: the exclusion of the depth tweens held under this
        // requester's name is withdrawn.
        state.GetComponent<CTweenCtrl>().RemoveRequestedExclusion(
            {TweenType::MoveZ, TweenType::LocalMoveZ, TweenType::SpeedZ}, kRequester);
    }
}

}  // namespace tdl
