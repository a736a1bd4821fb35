" Vim syntax file
" Language: Beatsmith drum pattern (.drum), the language of BEATSMITH.EXE
"
" A line is a comment when its first non-blank character is '; otherwise it
" holds statements separated by ";": SET name=value, RAW [name]=notes, or a
" play line of bracketed rudiment names. A note token is a type (1-9, A-F), a
" volume digit, an optional flam mark and an optional voice part ">A+C". The
" compiler reads tokens leniently, so only what it can never accept is shown as
" an error: a type that is not 1-9 or A-F, or a voice item that does not start
" with A to F.

if exists("b:current_syntax")
  finish
endif

syn case ignore

syn match drumComment /^\s*'.*$/ contains=@Spell

" SET name=value; INTRO and TRANSITION name a rudiment.
syn match drumSet /\%(^\|;\)\s*\zsset\ze\%(\s\|\[\)/ nextgroup=drumIntroKey,drumSetKey skipwhite
syn match drumSetKey /\v%(trackvoices\s*%(\(\s*1\s*\))?|trackinstrument\s*%(\(\s*1\s*\))?|tempochange|tempo|repeats|timesig|playbeat|playbar|[a-f]ticks)\ze\s*\=/
      \ contained nextgroup=drumSetEquals skipwhite
syn match drumIntroKey /\v%(intro|transition)\ze\s*\=/ contained nextgroup=drumIntroEquals skipwhite
syn match drumSetEquals /=/ contained nextgroup=drumValue skipwhite
syn match drumIntroEquals /=/ contained nextgroup=drumIntroName skipwhite
syn match drumValue /[^; \t]\%([^;]*[^; \t]\)\=/ contained
syn match drumIntroName /[^; \t]\%([^;]*[^; \t]\)\=/ contained

" RAW [name]=notes
syn match drumRaw /\%(^\|;\)\s*\zsraw\ze\s*\[/ nextgroup=drumRawOpen skipwhite
syn match drumRawOpen /\[/ contained nextgroup=drumRawName,drumRawClose skipwhite
syn match drumRawName /[^]; \t]\%([^];]*[^]; \t]\)\=/ contained nextgroup=drumRawClose skipwhite
syn match drumRawClose /\]/ contained nextgroup=drumRawEquals skipwhite
syn match drumRawEquals /=/ contained nextgroup=drumRawBody skipwhite
syn match drumRawBody /[^;]*/ contained contains=drumBadToken,drumToken

" Tokens, each whole (they end at a comma, ";" or the line end): one the
" compiler cannot accept is an error; the one it accepts, defined later, wins
" where both match.
syn match drumBadToken /[^,;]\+/ contained
syn match drumToken /\v[1-9a-f][^,;>]*%(\>%(%([a-e][^,;+]*|f%([+,;]|\s*$)@=)%(\+%([a-e][^,;+]*|f%([+,;]|\s*$)@=))*)?)?%([,;]|$)@=/
      \ contained contains=drumNoteType
syn match drumNoteType /[1-9a-f]/ contained nextgroup=drumVolume,drumTypeRest,drumVoices
syn match drumTypeRest /[^0-9,;>][^,;>]*/ contained nextgroup=drumVoices
syn match drumVolume /[0-9]/ contained nextgroup=drumFlam,drumVolumeRest,drumVoices
" The flam mark: the third character of the note part when it is the last one
" and not "0".
syn match drumFlam /[^0,;>]\%([>,;]\|$\)\@=/ contained nextgroup=drumVoices
syn match drumVolumeRest /\%([^0,;>]\%([>,;]\|$\)\)\@![^,;>]\+/ contained nextgroup=drumVoices
syn match drumVoices />[^,;]*/ contained

" A play line: names in brackets, separated by blanks or commas.
syn match drumPlay /\%(^\|;\)\s*\zs\[[^;]*/ contains=drumPlayError,drumPlayItem
syn match drumPlayError /[^ \t,;]\+/ contained
syn match drumPlayItem /\[\s*[^]; \t][^];]*\]/ contained contains=drumPlayName
syn match drumPlayName /[^][ \t]\%([^]]*[^][ \t]\)\=/ contained

hi def link drumComment Comment
hi def link drumSet Keyword
hi def link drumRaw Keyword
hi def link drumSetKey Type
hi def link drumIntroKey PreProc
hi def link drumValue Constant
hi def link drumIntroName Function
hi def link drumRawName Function
hi def link drumPlayName Function
hi def link drumNoteType Character
hi def link drumVolume Number
hi def link drumFlam SpecialChar
hi def link drumVoices Identifier
hi def link drumBadToken Error
hi def link drumPlayError Error

let b:current_syntax = "drum"
