// What shows the promotion of our other apps (services/other_apps.h): the lobby's button, the
// promotion popup with its icons, and the strip of app buttons inside the grown-ups' popups.
// Each sets its part of ManagerOtherApps::View() when it wakes, so the manager never needs to know
// which of them exist. Pictures come from the downloaded artwork; with no promotion configured
// none of these ever shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/ui/popups.h"
#include "lib/ui/ui_event.h"
#include "platform/core/component.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace WumoLibs {

struct DataOtherApp;

// The lobby button: a banner that slides down from under the top edge.
class OthersButton : public engine::Component, public IClickReceiver {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // None: no banner (the button cannot show).
  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  void Activate(bool anim);
  void Hide(bool anim);
  bool IsBannerSet() const { return _isBannerSet; }
  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  engine::Ref<engine::Node> TR_Content;
  engine::Ref<engine::UIImage> SR_Banner;

 protected:
  void Awake() override;

 private:
  float _bannerBoundsHeight = 0;
  bool _isBannerSet = false;
};

// One app icon in the promotion popup.
class PopUpOther_ButtonIcon : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void SetData(DataOtherApp* app);
  void Refresh();
  void Select(bool bl);
  void Hide();
  DataOtherApp* CurrentData() const { return _dataOtherApp; }

  std::string appID;
  engine::Ref<engine::UIImage> Image_Icon;
  engine::Ref<engine::UIImage> Image_Back;
  engine::Ref<engine::Node> GO_IconDownload;
  engine::Ref<engine::Node> GO_IconDone;
  engine::Ref<engine::Node> Image_Arrow;
  engine::Ref<engine::UIText> Text_Name;

 private:
  DataOtherApp* _dataOtherApp = nullptr;
};

class PopUp_Other : public PopUpBase {
 public:
  static PopUp_Other* Instance();
  static void Activate(bool parentalNeeded);

  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void SetData(const std::vector<DataOtherApp*>& apps);
  void SelectApp(DataOtherApp* app, bool isFirst);
  void Show(bool anim) override;
  void Hide(bool anim) override;
  void Trigger_ButtonClick_Icon(PopUpOther_ButtonIcon* buttonIcon);
  void Trigger_ButtonClick_Close() override;
  void Trigger_ButtonClick_DownLoad(engine::Node* tr);
  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  DataOtherApp* CurrentApp() const { return _currentApp; }

  engine::Ref<engine::Node> TR_DownLoad;
  engine::Ref<engine::Node> TR_IconFree;
  engine::Ref<engine::Node> GO_IOS;
  engine::Ref<engine::Node> GO_Android;
  engine::Ref<engine::UIText> Text_ButtonTitle;
  engine::Ref<engine::UIImage> Image_Banner;
  std::vector<engine::Ref<PopUpOther_ButtonIcon>> arrayButtonIcons;
  engine::Ref<engine::Node> RT_IconsContainer;

 private:
  void Continue();

  DataOtherApp* _currentApp = nullptr;
  DataOtherApp* _firstApp = nullptr;
  std::vector<DataOtherApp*> _arrayDataOtherApp;
  bool _parentalNeeded = false;
  int _analyticsCloseState = 0;
  double _analyticsTime = 0;
  int _analyticsChangeCount = 0;
};

// One app of the strip inside the grown-ups' popups.
class ButtonOtherApp : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void SetData(DataOtherApp* app);
  DataOtherApp* App() const { return _app; }

  engine::Ref<engine::UIImage> Image_Icon;
  engine::Ref<engine::UIText> Text_Name;
  engine::Ref<engine::Node> GO_IconDownload;
  engine::Ref<engine::Node> GO_IconDone;

 private:
  DataOtherApp* _app = nullptr;
};

class PopUp_OthersBanner : public engine::Component, public IClickReceiver {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Activate(const std::vector<DataOtherApp*>& apps, const std::string& popupID);
  void Trigger_ButtonClick_Banner(ButtonOtherApp* button);
  void Hide();
  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  std::vector<engine::Ref<ButtonOtherApp>> arrayButtons;
  engine::Ref<engine::Node> TR_Content;

 protected:
  void Awake() override;

 private:
  std::string _popupID;
};

}  // namespace WumoLibs
