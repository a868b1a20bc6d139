#pragma once

#include "platform/Control.h"
#include "platform/Geometry.h"
#include "platform/IsoString.h"
#include "platform/MetaObject.h"
#include "platform/String.h"

#include <cstdint>

namespace pcl
{

class MetaProcess;
class ProcessImplementation;
class VectorGraphics;
class View;

// Feature flags of an interface: which buttons and behaviours the host gives
// its window.
using InterfaceFeatures = uint32_t;
namespace InterfaceFeature
{
constexpr InterfaceFeatures DragObject = 0x00000001;        // new-instance button
constexpr InterfaceFeatures ApplyToViewButton = 0x00000002; // execute on the current view
constexpr InterfaceFeatures ApplyGlobalButton = 0x00000004;
constexpr InterfaceFeatures RealTimeButton = 0x00000008;
constexpr InterfaceFeatures ExecuteButton = 0x00000010;     // commit the dynamic session
constexpr InterfaceFeatures CancelButton = 0x00000020;      // leave the dynamic session
constexpr InterfaceFeatures BrowseDocumentationButton = 0x00000080;
constexpr InterfaceFeatures ResetButton = 0x00000800;
constexpr InterfaceFeatures Default = 0x00000883;
} // namespace InterfaceFeature

// Mouse buttons and keyboard modifiers of dynamic-mode events.
namespace MouseButton
{
constexpr int Left = 0x01;
constexpr int Right = 0x02;
constexpr int Middle = 0x04;
} // namespace MouseButton
namespace KeyModifier
{
constexpr unsigned Shift = 0x01;
constexpr unsigned Control = 0x02;
constexpr unsigned Alt = 0x04;
constexpr unsigned Meta = 0x08;
} // namespace KeyModifier

// The defaults below ignore their arguments; the names document them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The interactive interface of a process: a control shown in a host window,
// and a node of the module's definition tree. The host reaches it only
// through the virtual operations below, in the order of its table; what each
// does by default is what a plain interface needs.
class ProcessInterface : public Control, public MetaObject
{
public:
   // Attaches the interface to the registered module. Throws Error
   // "ProcessInterface: Module not initialized - illegal ProcessInterface
   // instantiation" when there is none.
   ProcessInterface();
   ~ProcessInterface() override = default;

   virtual IsoString Id() const = 0;
   virtual MetaProcess* Process() const = 0;
   virtual uint32_t Version() const { return 0x100; }
   virtual IsoString IconImageSVG() const { return IsoString(); }
   virtual InterfaceFeatures Features() const { return InterfaceFeature::Default; }

   // The buttons of the interface window.
   virtual void ApplyInstance() const {}
   virtual void ApplyInstanceGlobal() const {}
   virtual void Execute() {}
   // Asks the host to end the dynamic session.
   virtual void Cancel();
   virtual void BrowseDocumentation() const {}
   virtual void ResetInstance() {}

   // Opening the interface window for a process, perhaps with an instance to
   // show; dynamic asks the host for dynamic mode. False refuses to open.
   virtual bool Launch( const MetaProcess& process, const ProcessImplementation* instance, bool& dynamic,
                        unsigned& flags );

   // Instances made from what the interface shows, owned by the caller.
   virtual ProcessImplementation* NewProcess() const { return nullptr; }
   virtual ProcessImplementation* NewTestProcess() const { return NewProcess(); }
   virtual bool IsInstanceGenerator() const { return true; }
   virtual bool DistinguishesTestInstances() const { return false; }

   // Instances offered to the interface.
   virtual bool CanImportInstances() const { return true; }
   virtual bool RequiresInstanceValidation() const { return false; }
   virtual bool ValidateProcess( const ProcessImplementation& instance, String& whyNot ) const;
   virtual bool ImportProcess( const ProcessImplementation& instance ) { return false; }

   // Dynamic mode: the interface owns the events and the drawing of the
   // host's dynamic targets.
   virtual bool IsDynamicInterface() const { return false; }
   virtual bool EnterDynamicMode() { return true; }
   virtual void ExitDynamicMode() {}
   virtual void DynamicMouseEnter( View& view ) {}
   virtual void DynamicMouseLeave( View& view ) {}
   virtual void DynamicMouseMove( View& view, const DPoint& position, unsigned buttons, unsigned modifiers ) {}
   virtual void DynamicMousePress( View& view, const DPoint& position, int button, unsigned buttons,
                                   unsigned modifiers )
   {
   }
   virtual void DynamicMouseRelease( View& view, const DPoint& position, int button, unsigned buttons,
                                     unsigned modifiers )
   {
   }
   virtual void DynamicMouseDoubleClick( View& view, const DPoint& position, unsigned buttons, unsigned modifiers )
   {
   }
   // True when the interface consumed the key.
   virtual bool DynamicKeyPress( View& view, int key, unsigned modifiers ) { return false; }
   virtual bool DynamicKeyRelease( View& view, int key, unsigned modifiers ) { return false; }
   virtual bool DynamicMouseWheel( View& view, const DPoint& position, int delta, unsigned buttons,
                                   unsigned modifiers )
   {
      return false;
   }
   // Whether the interface draws over the given part of the view (image
   // coordinates), and the drawing itself.
   virtual bool RequiresDynamicUpdate( const View& view, const DRect& rect ) const { return false; }
   virtual void DynamicPaint( const View& view, VectorGraphics& graphics, const DRect& rect ) const {}

   // Notifications about masks of image windows.
   virtual bool WantsMaskNotifications() const { return false; }
   virtual void MaskUpdated( const View& view ) {}
   virtual void MaskEnabled( const View& view ) {}
   virtual void MaskDisabled( const View& view ) {}
   virtual void MaskShown( const View& view ) {}
   virtual void MaskHidden( const View& view ) {}

   virtual void SaveSettings() const {}
   virtual void LoadSettings() {}

   // Tells the host, and every interface that follows images, that the
   // view's image changed.
   static void BroadcastImageUpdated( const View& view );

protected:
   // The interface window, which the host made when it registered the
   // interface.
   HostControl* HostHandle() const override;
};

#pragma GCC diagnostic pop

} // namespace pcl
