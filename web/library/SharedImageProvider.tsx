import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import { RESET_EVENT } from '../common/storage';
import { LibraryStore } from './libraryStore';
import { libraryOf, type LibraryKind, type SelectGuard, type SharedImage } from './types';

const StoreContext = createContext<LibraryStore | null>(null);

export interface SharedImageProviderProps {
  children?: ReactNode;
  /** A store made by the caller (tests); the provider makes its own otherwise. */
  store?: LibraryStore;
}

export function SharedImageProvider({ children, store: given }: SharedImageProviderProps) {
  const [own] = useState(() => given ?? new LibraryStore());
  const store = given ?? own;

  useEffect(() => {
    // "重置初始化" empties both libraries.
    const onReset = () => store.clearImages();
    window.addEventListener(RESET_EVENT, onReset);
    return () => {
      window.removeEventListener(RESET_EVENT, onReset);
      store.dispose();
    };
  }, [store]);

  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}

function useStore(hookName: string): LibraryStore {
  const store = useContext(StoreContext);
  if (!store) throw new Error(`${hookName} must be used within a SharedImageProvider`);
  return store;
}

/** The store itself, for code that works outside render (importers, runners). */
export function useSharedImageStore(): LibraryStore {
  return useStore('useSharedImageStore');
}

export interface SharedImageContextValue {
  images: SharedImage[];
  getImageById: (id: string) => SharedImage | undefined;
  addImages: (images: readonly SharedImage[]) => SharedImage[];
  removeImage: (id: string) => void;
  clearImages: () => void;
  clearLibrary: (library: LibraryKind) => void;
  updateImageDimensions: (id: string, width: number, height: number) => void;
  updateImage: (id: string, patch: Partial<SharedImage>) => void;
  addImagesToFront: (images: readonly SharedImage[]) => void;
  replaceImageAsset: (id: string, patch: Partial<SharedImage>) => void;
  duplicateImage: (id: string) => string | null;
  upsertRelayImages: (images: readonly SharedImage[]) => void;
  replaceRelayGroupImages: (group: string, images: readonly SharedImage[]) => void;
}

export function useSharedImageContext(): SharedImageContextValue {
  const store = useStore('useSharedImageContext');
  const images = useSyncExternalStore(store.subscribe, () => store.getSnapshot().images);
  return useMemo(
    () => ({
      images,
      getImageById: store.getImageById,
      addImages: store.addImages,
      removeImage: store.removeImage,
      clearImages: store.clearImages,
      clearLibrary: store.clearLibrary,
      updateImageDimensions: store.updateImageDimensions,
      updateImage: store.updateImage,
      addImagesToFront: store.addImagesToFront,
      replaceImageAsset: store.replaceImageAsset,
      duplicateImage: store.duplicateImage,
      upsertRelayImages: store.upsertRelayImages,
      replaceRelayGroupImages: store.replaceRelayGroupImages,
    }),
    [store, images],
  );
}

export interface SharedImageSelectionValue {
  selectedImageId: string | null;
  setSelectedImageId: (id: string | null) => void;
  requestSelectImage: (id: string) => Promise<void>;
  registerSelectGuard: (guard: SelectGuard) => void;
  unregisterSelectGuard: () => void;
}

export function useSharedImageSelection(): SharedImageSelectionValue {
  const store = useStore('useSharedImageSelection');
  const selectedImageId = useSyncExternalStore(store.subscribe, () => store.getSnapshot().selectedImageId);
  return useMemo(
    () => ({
      selectedImageId,
      setSelectedImageId: store.setSelectedImageId,
      requestSelectImage: store.requestSelectImage,
      registerSelectGuard: store.registerSelectGuard,
      unregisterSelectGuard: store.unregisterSelectGuard,
    }),
    [store, selectedImageId],
  );
}

export interface SharedImageLibraryValue {
  currentLibrary: LibraryKind;
  setCurrentLibrary: (library: LibraryKind) => void;
}

export function useSharedImageLibrary(): SharedImageLibraryValue {
  const store = useStore('useSharedImageLibrary');
  const currentLibrary = useSyncExternalStore(store.subscribe, () => store.getSnapshot().currentLibrary);
  return useMemo(() => ({ currentLibrary, setCurrentLibrary: store.setCurrentLibrary }), [store, currentLibrary]);
}

/** The images of one library, in list order. */
export function useLibraryImages(library: LibraryKind): SharedImage[] {
  const { images } = useSharedImageContext();
  return useMemo(() => images.filter((i) => libraryOf(i) === library), [images, library]);
}

/** The images of the library on show: the image list of every tool page. */
export function useCurrentLibraryImages(): SharedImage[] {
  const { currentLibrary } = useSharedImageLibrary();
  return useLibraryImages(currentLibrary);
}
