#pragma once

#include "core/View.h"

#include "platform/Error.h"
#include "platform/ProcessImplementation.h"

#include <functional>
#include <utility>

// A process that, executed, writes into the image of one view of the host
// what its function writes, then fails when asked to: a stand-in for any
// process whose pixel changes the host must be able to undo exactly.
class WritingProcess : public pcl::ProcessImplementation
{
public:
   using Write = std::function<void( pcl::AbstractImage& )>;

   WritingProcess( corvane_host::View& view, Write write, bool failAfterwards = false )
      : pcl::ProcessImplementation( nullptr ), m_view( view ), m_write( std::move( write ) ),
        m_failAfterwards( failAfterwards )
   {
   }

   pcl::UndoFlags UndoMode( const pcl::View& ) const override { return pcl::UndoFlag::PixelData; }

   bool ExecuteOn( pcl::View& ) override
   {
      m_write( m_view.Image() );
      if ( m_failAfterwards )
         throw pcl::Error( "The process failed after writing." );
      return true;
   }

private:
   corvane_host::View& m_view;
   Write m_write;
   bool m_failAfterwards;
};
