#pragma once
// The friends page's list: one row (a copy of the template row, which carries a UserItem) per friend,
// under Content, with the send and receive buttons the friend's requests call for.
#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/Refs.h"
#include "services/GraphRecords.h"

namespace engine {
class Registry;
}

namespace services {

class FacebookFriendsHandler : public engine::Behaviour {
public:
    static FacebookFriendsHandler* Instance;
    engine::ObjectRef ScrollView;
    engine::ObjectRef Content;
    engine::ObjectRef ItemPrefab;  // the row template, kept inactive

    void OnFacebookFriendsLoaded(const FacebookFriends& friends);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    engine::ListenerList<>::Id heard_ = 0;
};

}  // namespace services
