# Copies the generated content pack of the build folder FROM into the build
# folder TO: the game folder's files but the program, the moves list and the
# icons (what the content generator writes). Run by the content target when
# TAGFIGHT_CONTENT_FROM is set.
if(NOT EXISTS "${FROM}/content.stamp")
  message(FATAL_ERROR "copy_content: ${FROM} has no generated content pack (build its content target first)")
endif()
file(COPY "${FROM}/game/" DESTINATION "${TO}/game" PATTERN "tagfight" EXCLUDE)
file(COPY "${FROM}/moves.md" DESTINATION "${TO}")
file(COPY "${FROM}/icons" DESTINATION "${TO}")
