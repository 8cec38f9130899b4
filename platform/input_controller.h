// The base of every input controller, and the server that makes one per client.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/candidate_panel.h"
#include "platform/client.h"
#include "platform/key_event.h"
#include "platform/menu.h"
#include "platform/speech_synthesizer.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

namespace numberinput {

class InputController;

// Process-wide: knows the connection name and makes what each controller needs.
class Server {
 public:
  using ControllerFactory =
      std::function<std::unique_ptr<InputController>(Server& server, Client& client)>;

  Server(std::string name, std::string bundleIdentifier, ControllerFactory factory);
  virtual ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  const std::string& name() const { return name_; }
  const std::string& bundleIdentifier() const { return bundleIdentifier_; }

  std::unique_ptr<InputController> makeController(Client& client);

  // The input mode every client of this process shares, so that it stays as the user moves
  // between fields: true when keys go to the application untouched.
  bool directInput() const { return directInput_; }
  void setDirectInput(bool direct);
  // Called after the mode changed, whoever changed it: a host that shows the mode redraws it
  // then instead of asking after every key. One observer; null for none.
  void setDirectInputObserver(std::function<void()> observer) {
    directInputObserver_ = std::move(observer);
  }

  virtual std::unique_ptr<CandidatePanel> createCandidatePanel(Client& client, int panelType) = 0;
  virtual std::unique_ptr<SpeechSynthesizer> createSpeechSynthesizer() = 0;
  virtual UserDefaults& userDefaults() = 0;
  // Null where windows cannot be shown.
  virtual WindowSystem* windowSystem() = 0;

 private:
  std::string name_;
  std::string bundleIdentifier_;
  ControllerFactory factory_;
  bool directInput_ = false;
  std::function<void()> directInputObserver_;
};

class InputController {
 public:
  InputController(Server& server, Client& client) : server_(server), client_(client) {}
  virtual ~InputController() = default;
  InputController(const InputController&) = delete;
  InputController& operator=(const InputController&) = delete;

  Server& server() const { return server_; }
  Client& client() const { return client_; }
  // Tells the platform that the marked text changed. Nothing to do for our hosts, which
  // redraw on setMarkedText.
  void updateComposition() {}

  virtual void activateServer(Client& sender) = 0;
  virtual void deactivateServer(Client&) {}
  // True when the key was consumed.
  virtual bool handleEvent(const KeyEvent& event, Client& sender) = 0;
  virtual Menu* menu() { return nullptr; }
  // The panel reports the entry the user clicked, by its position on the shown page.
  virtual void candidateClicked(size_t index) = 0;

 private:
  Server& server_;
  Client& client_;
};

}  // namespace numberinput
