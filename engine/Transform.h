#pragma once
// Position, rotation and scale of a GameObject relative to its parent. World values are derived on
// request by walking up the parents (hierarchies here are shallow).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        Touch();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays: keep the world pose (local values are recomputed) or keep the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names below this one ("Panel/Btn_Play").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    // Change stamps, so that physics finds the transforms that code moved since its last step. Every
    // setter of the local pose (and re-parenting) stamps this transform with the next value of one
    // counter shared by all transforms; a world pose is unchanged since stamp s exactly when
    // ChangedSince(s) is false for the transform and its parents.
    std::uint64_t changeStamp() const { return changeStamp_; }
    // The highest stamp of this transform and its parents, up to (not including) `stopAt`.
    std::uint64_t HierarchyStamp(const Transform* stopAt = nullptr) const {
        std::uint64_t s = 0;
        for (const Transform* t = this; t && t != stopAt; t = t->parent_) s = s > t->changeStamp_ ? s : t->changeStamp_;
        return s;
    }
    static std::uint64_t LastChangeStamp() { return changeCounter_; }

private:
    friend class World;
    void Touch() { changeStamp_ = ++changeCounter_; }
    static inline std::uint64_t changeCounter_ = 0;
    std::uint64_t changeStamp_ = 0;
    GameObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
