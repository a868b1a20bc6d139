#pragma once

#include "platform/String.h"

#include <cstddef>
#include <cstdint>

namespace pcl
{

class ImageWindow;
class MetaParameter;
class MetaProcess;
class View;

// What a host must save before executing an instance on a view, so it can undo
// the execution.
using UndoFlags = uint32_t;
namespace UndoFlag
{
constexpr UndoFlags DefaultMode = 0x00000000;
constexpr UndoFlags PixelData = 0x00000001;
} // namespace UndoFlag

// A process instance: the values of a process's parameters and what the
// instance does with them. The host reaches an instance's parameters through
// LockParameter, AllocateParameter and ParameterLength, naming the parameter
// by its definition's address. The virtual operations are in the order a host
// finds them; the defaults here serve a process that overrides nothing.
class ProcessImplementation
{
public:
   using size_type = std::size_t;

   explicit ProcessImplementation( const MetaProcess* process ) : m_process( process ) {}
   ProcessImplementation( const ProcessImplementation& ) = default;
   ProcessImplementation& operator =( const ProcessImplementation& ) = delete;
   virtual ~ProcessImplementation() = default;

   // The process this is an instance of.
   const MetaProcess* Process() const noexcept { return m_process; }

   // Takes over the parameters of another instance. The default refuses, so a
   // process that cannot assign never reports a silent success.
   virtual void Assign( const ProcessImplementation& instance );

   virtual bool CanExecuteOn( const View& view, String& whyNot ) const;
   virtual bool IsHistoryUpdater( const View& view ) const;
   virtual bool IsMaskable( const View& view, const ImageWindow& mask ) const;
   virtual UndoFlags UndoMode( const View& view ) const;
   virtual bool BeforeExecution( View& view );
   virtual bool ExecuteOn( View& view );
   virtual void AfterExecution( View& view );

   // False by default, with the reason "<process id> instances cannot be
   // executed in the global context."
   virtual bool CanExecuteGlobal( String& whyNot ) const;
   virtual bool ExecuteGlobal();

   // The address of the cell of a parameter (at a table row for a column), or
   // null when the instance has no such parameter.
   virtual void* LockParameter( const MetaParameter* parameter, size_type tableRow );

   // Resizes a table to length new rows (the old rows are dropped); false when
   // the instance has no such table.
   virtual bool AllocateParameter( size_type length, const MetaParameter* parameter, size_type tableRow );

   // The number of rows of a table; 0 for any other parameter.
   virtual size_type ParameterLength( const MetaParameter* parameter, size_type tableRow ) const;

   // Asks the host to execute this very instance, now, on the window's main
   // view, as the user would, recorded in the view's processing history. True
   // when it was executed; false when the instance declined the view. The
   // host's refusals and the execution's errors pass as exceptions.
   bool LaunchOn( const ImageWindow& window );

private:
   const MetaProcess* m_process;
};

} // namespace pcl
