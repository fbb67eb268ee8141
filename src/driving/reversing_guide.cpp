#include "driving/reversing_guide.h"

#include <cmath>

#include "platform/core/registry.h"

namespace driving {

using namespace platform;

namespace {

struct Axle {
    float z = 0;      // m along the vehicle, in its own space
    float steer = 0;  // degrees, positive to the right
    int count = 0;
};

Axle Mean(const std::vector<Ref<WheelCollider>>& wheels, const Transform& vehicle) {
    Axle a;
    for (const auto& w : wheels) {
        if (!w) continue;
        a.z += vehicle.InverseTransformPoint(w->transform().position()).z;
        a.steer += w->steerAngle;
        ++a.count;
    }
    if (a.count) a.z /= a.count, a.steer /= a.count;
    return a;
}

// Turns a point of the ground plane (x, z) by `radians` about the up axis, as a yaw does.
Vector2 Yawed(Vector2 p, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

}  // namespace

void ReversingGuide::Start() {
    for (GameObject* mark : gameObject().children()) mark->SetActive(showing);
}

void ReversingGuide::Show(bool show) {
    if (show == showing) return;
    showing = show;
    for (GameObject* mark : gameObject().children()) mark->SetActive(show);
}

void ReversingGuide::Update() {
    if (!drivetrain) return Show(false);
    const Transform& vehicle = drivetrain->transform();
    // The marks lie on the ground the wheels stand on.
    float ground = 0;
    int grounded = 0;
    for (const auto* wheels : {&steeredWheels, &fixedWheels})
        for (const auto& w : *wheels) {
            WheelHit hit;
            if (w && w->GetGroundHit(hit)) ground += hit.point.y, ++grounded;
        }
    const Axle front = Mean(steeredWheels, vehicle), rear = Mean(fixedWheels, vehicle);
    if (drivetrain->gear >= drivetrain->neutral || !grounded || !front.count || !rear.count)
        return Show(false);
    Show(true);
    ground /= grounded;

    const Vector3 own = vehicle.InverseTransformPoint(transform().position());
    const Vector2 point{own.x, own.z};
    const float yaw = glm::radians(vehicle.eulerAngles().y);
    const Vector3 at = vehicle.position();
    const float tangent = std::tan(glm::radians(front.steer));
    // Right steering turns the vehicle about a point to its right, level with the fixed axles.
    const bool straight = std::abs(tangent) < 1e-4f;
    const float radius = straight ? 0 : (front.z - rear.z) / tangent;
    const Vector2 centre{radius, rear.z};
    float travelled = 0;
    for (GameObject* mark : gameObject().children()) {
        travelled += spacing;
        const float turn = straight ? 0 : -travelled / radius;
        const Vector2 local =
            straight ? point - Vector2{0, travelled} : centre + Yawed(point - centre, turn);
        const Vector2 world = Yawed(local, yaw);
        mark->transform().SetPosition({at.x + world.x, ground + lift, at.z + world.y});
        mark->transform().SetRotation(Euler({0, glm::degrees(yaw + turn), 0}));
    }
}

void ReversingGuide::Describe(platform::ClassBuilder<ReversingGuide>& c) {
    c.field("drivetrain", &ReversingGuide::drivetrain)
        .field("steeredWheels", &ReversingGuide::steeredWheels)
        .field("fixedWheels", &ReversingGuide::fixedWheels)
        .field("spacing", &ReversingGuide::spacing, FieldRange{0.05, 100})
        .field("lift", &ReversingGuide::lift, FieldRange{0, 10})
        .field("showing", &ReversingGuide::showing);
}

}  // namespace driving
